#include "draw/event_reset.h"

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/savepoint.h"
#include "store/statements.h"

namespace draw {

namespace {
namespace st = store::statements;
using platform::BoxStyle;
using platform::MessageKind;
using platform::Notice;
}  // namespace

EventReset::EventReset(store::Connection& connection, const store::ProgramValues& values, platform::OperatorDesk& desk)
    : connection_(connection),
      values_(values),
      desk_(desk),
      listQuery_(&connection),
      deleteQuery_(&connection),
      presetQuery_(&connection) {}

// The question names the mode and how many winners go back into the draw, so the operator knows what a "是"
// clears; when the winners cannot be counted it asks in general words.
QString EventReset::question() {
    const bool text = values_.drawMode == store::DrawMode::Texts;
    try {
        const qint64 winners = store::Journal(connection_).winnerTotal(text);
        return QStringLiteral("初始化将完全重新开始%1抽奖：已经中奖的 %2 人将会再次参与抽奖（%3抽奖不受影响），继续吗？")
            .arg(text ? QStringLiteral("文字") : QStringLiteral("照片"))
            .arg(winners)
            .arg(text ? QStringLiteral("照片") : QStringLiteral("文字"));
    } catch (const store::DbError&) {
        return QStringLiteral("初始化将完全重新开始抽奖，已经中奖的人员将会再次参与抽奖，继续吗？");
    }
}

bool EventReset::resetEvent() {
    if (!desk_.confirm({BoxStyle::Skinned, MessageKind::Warning, question(), platform::Buttons::YesNoDefaultNo})) {
        return false;
    }
    QString failure;
    try {
        // The reset and its journal entry are one unit. A statement that fails ends the reset; what ran
        // before it stays done, and the entry says it was cut short.
        store::Savepoint savepoint(connection_);
        store::Journal journal(connection_);
        const bool text = values_.drawMode == store::DrawMode::Texts;
        const qint64 winners = journal.winnerTotal(text);
        try {
            if (text) {
                resetTexts();
            } else {
                resetPhotos();
            }
        } catch (const store::DbError& error) {
            desk_.tellAll(error.notices());
            failure = error.message();
        }
        journal.appendReset(text, winners, failure);
        savepoint.commit();
    } catch (const store::DbError& error) {
        failure = error.message();
    }
    if (!failure.isEmpty()) {
        desk_.tell({BoxStyle::Plain, MessageKind::Error, failure});
        return false;
    }
    desk_.tell(Notice::skinned(MessageKind::Information, QStringLiteral("初始化完毕!")));
    return true;
}

void EventReset::resetTexts() {
    listQuery_.setStatement(st::resetTextWinners());
    listQuery_.exec();
    listQuery_.setStatement(st::presetTexts());
    listQuery_.open();
    for (listQuery_.first(); !listQuery_.eof(); listQuery_.next()) {
        deleteQuery_.setStatement(st::deleteTextsByText(listQuery_.asText(0)));
        deleteQuery_.exec();
    }
    listQuery_.setStatement(st::resetPresetTexts());
    listQuery_.exec();
}

void EventReset::resetPhotos() {
    listQuery_.setStatement(st::resetPhotoWinners());
    listQuery_.exec();
    listQuery_.setStatement(st::resetPresetPhotos());
    listQuery_.exec();
    // A failed list ends the reset, its boxes shown before the closed list's message.
    store::openSqlOrThrow(st::presetPhotoFiles(), listQuery_);
    for (listQuery_.first(); !listQuery_.eof(); listQuery_.next()) {
        // A row that cannot be deleted is shown and passed over.
        desk_.tellAll(store::execSql(st::deletePhotoByFile(listQuery_.asText(0)), presetQuery_).notices());
    }
}

}  // namespace draw
