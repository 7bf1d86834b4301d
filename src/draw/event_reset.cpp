#include "draw/event_reset.h"

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {
namespace st = store::statements;
using platform::BoxStyle;
using platform::MessageKind;
using platform::Messages;
}  // namespace

EventReset::EventReset(store::Connection& connection, const store::ProgramValues& values)
    : values_(values), listQuery_(&connection), deleteQuery_(&connection), presetQuery_(&connection) {}

bool EventReset::resetEvent() {
    const QString question = QStringLiteral("初始化将完全重新开始抽奖，已经中奖的人员将会再次参与抽奖，继续吗？");
    if (Messages::show(BoxStyle::Skinned, MessageKind::Warning, question, platform::Buttons::YesNoDefaultNo) !=
        platform::Answer::Yes) {
        return false;
    }
    try {
        if (values_.drawMode != 0) {
            resetTexts();
        } else {
            resetPhotos();
        }
    } catch (const store::DbError& error) {
        // No transaction: what ran before the failure stays done, and the operator sees why it stopped.
        Messages::show(BoxStyle::Plain, MessageKind::Error, error.message());
        return false;
    }
    Messages::showSkinned(MessageKind::Information, QStringLiteral("初始化完毕!"));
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
    // A failed list is shown by the runner; reading the closed query then ends the reset.
    store::openSqlOrThrow(st::presetPhotoFiles(), listQuery_);
    for (listQuery_.first(); !listQuery_.eof(); listQuery_.next()) {
        store::execSqlAndGoOn(st::deletePhotoByFile(listQuery_.asText(0)), presetQuery_);
    }
}

}  // namespace draw
