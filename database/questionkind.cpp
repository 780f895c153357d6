#include "database/questionkind.h"

#include "database/qdbformat.h"

namespace velmora {

QuestionKind questionKindOf(qint32 flags)
{
    switch (qdb::carriedTexts(flags)) {
    case qdb::CarriedTexts::WriteIn:
        return QuestionKind::WriteIn;
    case qdb::CarriedTexts::TrueFalse:
        return QuestionKind::TrueFalse;
    case qdb::CarriedTexts::All:
        break;
    }
    return QuestionKind::MultipleChoice;
}

} // namespace velmora
