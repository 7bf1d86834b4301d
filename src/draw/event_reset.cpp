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
    : values_(values), ADOQuery1(&connection), ADOQuery3(&connection), ADOQueryZB(&connection) {}

bool EventReset::resetEvent() {
    const QString question = QStringLiteral("初始化将完全重新开始抽奖，已经中奖的人员将会再次参与抽奖，继续吗？");
    if (Messages::show(BoxStyle::Skinned, MessageKind::Warning, question, platform::Buttons::YesNo) !=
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
    ADOQuery1.setStatement(st::resetTextWinners());
    ADOQuery1.exec();
    ADOQuery1.setStatement(st::presetTexts());
    ADOQuery1.open();
    for (ADOQuery1.first(); !ADOQuery1.eof(); ADOQuery1.next()) {
        ADOQuery3.setStatement(st::deleteTextsByText(ADOQuery1.asText(0)));
        ADOQuery3.exec();
    }
    ADOQuery1.setStatement(st::resetPresetTexts());
    ADOQuery1.exec();
}

void EventReset::resetPhotos() {
    ADOQuery1.setStatement(st::resetPhotoWinners());
    ADOQuery1.exec();
    ADOQuery1.setStatement(st::resetPresetPhotos());
    ADOQuery1.exec();
    // A failed list is shown by the runner; reading the closed query then ends the reset.
    store::openSql(st::presetPhotoFiles(), ADOQuery1);
    for (ADOQuery1.first(); !ADOQuery1.eof(); ADOQuery1.next()) {
        store::execSql(st::deletePhotoByFile(ADOQuery1.asText(0)), ADOQueryZB);
    }
}

}  // namespace draw
