/*
 * Holds the text draw's font name, point size and stored colour value, and shows them on a sample
 * label. The constructor takes the values in use now; load may replace them from the settings
 * file. chooseFont replaces them from the font dialog, and showSample applies the current values
 * to the label. Callers read the final values through the getters.
 */
#include "options/font_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/option_controls.h"
#include "platform/dialogs.h"
#include "store/event_settings.h"
#include "store/stored_colour.h"

namespace options {

namespace setting = store::setting;

FontPage::FontPage(const QString& fontName, int fontSize, int fontColor, QWidget* parent)
    : QWidget(parent), fontName_(fontName), fontSize_(fontSize), fontColor_(fontColor) {
    setObjectName(QStringLiteral("fontPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    sample_ = new QLabel(QStringLiteral("抽奖文字"), this);
    sample_->setObjectName(QStringLiteral("fontSample"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setWordWrap(true);
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    page->addWidget(sample_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    chooseFontButton_ = pushButton(this, QStringLiteral("chooseFontButton"), QStringLiteral("选择字体"));
    chooseFontButton_->setMinimumWidth(96);
    row->addWidget(chooseFontButton_);
    page->addLayout(row);
    connect(chooseFontButton_, &QPushButton::clicked, this, &FontPage::chooseFont);
}

bool FontPage::load(const store::EventSettings& settings) {
    // Without a settings file, the constructor's values stand and reading counts as successful.
    if (!settings.exists()) {
        return true;
    }
    if (const std::optional<int> colour = settings.number(setting::fontColor)) {
        fontColor_ = *colour;
    }
    // The name is taken as stored, while a missing colour keeps the old value.
    fontName_ = settings.value(setting::fontName);
    const std::optional<int> size = settings.requireNumber(setting::fontSize);
    if (!size) {
        // Returns false after the colour and name have already been replaced; only the size keeps
        // its old value.
        return false;
    }
    fontSize_ = *size;
    return true;
}

void FontPage::showSample() {
    QFont font(fontName_);
    // setPointSize takes only positive sizes, so a stored 0 or negative size shows at 1 point.
    font.setPointSize(std::max(1, fontSize_));
    sample_->setFont(font);
    const QColor colour = store::colourFromStored(fontColor_);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, colour);
    sample_->setPalette(palette);
    // A skin's style sheet would override the palette; the sample must show the chosen colour.
    sample_->setStyleSheet(QStringLiteral("QLabel#fontSample { color: %1; }").arg(colour.name()));
}

void FontPage::chooseFont() {
    QFont font = sample_->font();
    QColor colour = store::colourFromStored(fontColor_);
    // The dialog opens on the sample's current font and colour; a cancelled dialog changes
    // nothing.
    if (!platform::FontDialogs::getFont(&font, &colour, QStringLiteral("字体"))) {
        return;
    }
    fontName_ = font.family();
    // pointSize() is -1 for a font set in pixels, and in that case the old size is kept.
    fontSize_ = font.pointSize() > 0 ? font.pointSize() : fontSize_;
    fontColor_ = store::storedFromColour(colour);
    showSample();
}

}  // namespace options
