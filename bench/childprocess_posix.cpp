#include "bench/childprocess.h"

#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace velmora::bench {

namespace {

std::vector<std::string> Environment(const EnvironmentChanges &changes)
{
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto &[name, value] : changes)
        variables[name.toStdString()] = value.toStdString();
    std::vector<std::string> result;
    result.reserve(variables.size());
    for (const auto &[name, value] : variables) {
        std::string entry = name;
        entry.append(1, '=').append(value);
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<char *> Pointers(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildRun RunChild(const QString &program, const QStringList &arguments, const QByteArray &input,
                  const EnvironmentChanges &changes)
{
    ChildRun run;
    QTemporaryFile errors;
    QTemporaryFile result;
    if (!errors.open() || !result.open())
        return run;
    const std::string errorPath = QFile::encodeName(errors.fileName()).toStdString();

    // Timed and measured by the small measuring process (see measure_posix.cpp).
    std::vector<std::string> argv{VELMORA_BENCH_MEASURE, QFile::encodeName(result.fileName()).toStdString(),
                                  QFile::encodeName(program).toStdString()};
    for (const QString &argument : arguments)
        argv.push_back(argument.toLocal8Bit().toStdString());
    std::vector<std::string> envp = Environment(changes);
    std::vector<char *> argvPointers = Pointers(argv);
    std::vector<char *> envpPointers = Pointers(envp);

    int toChild[2];
    if (pipe(toChild) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[0]);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_TRUNC, 0);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    if (spawned != 0) {
        close(toChild[1]);
        return run;
    }
    run.started = true;
    // The inputs are a password line or two: far below the pipe's capacity.
    if (!input.isEmpty() && write(toChild[1], input.constData(), std::size_t(input.size())) < 0)
        run.errorOutput = QStringLiteral("could not write the input");
    close(toChild[1]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return run;
    }
    run.errorOutput += QString::fromLocal8Bit(errors.readAll());
    const QList<QByteArray> figures = result.readAll().simplified().split(' ');
    if (figures.size() != 4) {
        run.started = false;
        return run;
    }
    run.exitCode = figures[0].toInt();
    run.wallSeconds = figures[1].toDouble();
    run.peakMemoryKb = figures[2].toLongLong();
    run.cpuSeconds = figures[3].toDouble();
    return run;
}

} // namespace velmora::bench
