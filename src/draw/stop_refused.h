#pragma once

#include "store/db_error.h"

namespace draw {

// A stop that must not be recorded although the database works: its candidates were taken meanwhile (another
// program on the same event), or its level or quota no longer allows it. The stop's transaction rolls back
// whole; message() is what the operator is told.
class StopRefused : public store::DbError {
public:
    using store::DbError::DbError;

    // A candidate on screen won or went elsewhere between the roll and the stop.
    static StopRefused candidatesTaken() {
        return StopRefused(
            QStringLiteral("本次抽中的人员中有人刚刚在别处中奖或被删除（可能另一个抽奖程序正在使用同一个"
                           "活动），本次抽奖没有记录。请重新抽奖！"));
    }
};

}  // namespace draw
