// Writes the benchmark fixtures into a folder:
//   velmora-bench-fixtures FOLDER
// Passwords: Administrator "admin", Proctor "proctor".

#include "bench/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "Usage: velmora-bench-fixtures FOLDER\n";
        return 2;
    }
    if (!QDir().mkpath(args.at(1))) {
        err << "Cannot create " << QDir::toNativeSeparators(args.at(1)) << '\n';
        return 1;
    }
    velmora::bench::FixtureSet set;
    if (velmora::Status s = velmora::bench::CreateFixtureSet(args.at(1), set); !s) {
        err << s.message() << '\n';
        return 1;
    }
    QTextStream(stdout) << QDir::toNativeSeparators(set.mixed1000) << '\n'
                        << QDir::toNativeSeparators(set.writeIn1000) << '\n'
                        << QDir::toNativeSeparators(set.mixed40) << '\n';
    return 0;
}
