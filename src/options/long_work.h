#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace options {

// Long work reports how far it got: done out of total (entries or bytes).
using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

// Runs long work under the hourglass, with a progress box over parent that appears when it takes a while.
void runLongWork(QWidget* parent, const QString& label, const std::function<void(const ProgressFunction&)>& work);

}  // namespace options
