#pragma once

#include <QString>
#include <functional>

#include "pool/text_pool.h"

class QWidget;

namespace options {

using pool::ProgressFunction;

// Runs long work under the hourglass, with a progress box over parent that appears when it takes a while.
void runLongWork(QWidget* parent, const QString& label, const std::function<void(const ProgressFunction&)>& work);

}  // namespace options
