/*
 * Tests the two preset editors, photo presets kept in zb and text presets kept in zb1, and how the
 * draw uses what they add. PresetEvent adds the levels 一等奖 and 二等奖 to jxmc, which both editors
 * load into their level list each time one is built, and writes fixture photos under a vip folder.
 * The tests check that F2 opens the editor matching the ini's mode, the windows' titles, sizes and
 * columns, and each refusal message of addPreset. They also check that a preset added through an
 * editor is taken by a PhotoDraw or TextDraw of the same level and marked done.
 */
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "draw/photo_draw.h"
#include "draw/roll_pacer.h"
#include "draw/text_draw.h"
#include "options/db_grid.h"
#include "options/preset_photo_editor.h"
#include "options/preset_text_editor.h"
#include "photo_event.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/modal_watch.h"
#include "store/event_paths.h"
#include "support/fake_draw_screen.h"

using options::PresetEditor;
using options::PresetPhotoEditor;
using options::PresetTextEditor;
using platform::Messages;
using testing::PhotoEvent;

namespace {

// Seeds jxmc before any editor is made, so in every test level index 0 is 一等奖 and index 1 is 二等奖.
struct PresetEvent : PhotoEvent {
    PresetEvent() {
        for (const char* level : {"一等奖", "二等奖"}) {
            exec(QStringLiteral("insert into jxmc(name,amount) values(?,0)"), {QString::fromUtf8(level)});
        }
    }
    // Writes a red picture under the event's vip folder and returns its absolute path; qFatal
    // stops the run if the fixture cannot be written.
    QString photo(const QString& name) {
        const QString file = folder(QStringLiteral("vip")) + name;
        if (!testing::writePhoto(file, Qt::red)) {
            qFatal("cannot write the fixture");
        }
        return file;
    }
};

// Collects the horizontal header text of every column of the editor's preset model, in column
// order.
QStringList columnTitles(const PresetEditor& editor) {
    QStringList titles;
    for (int c = 0; c < editor.presetModel()->columnCount(); ++c) {
        titles.append(editor.presetModel()->headerData(c, Qt::Horizontal).toString());
    }
    return titles;
}

}  // namespace

class PresetEditorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test slot, so each starts from reset dialog state.
    void init() { testing::resetDialogs(); }

    // F2 opens the editor of the draw mode chosen in the dialog, whichever control has the focus.
    void f2OpensTheEditorOfTheMode_data() {
        // In the ini, mode 0 should open the photo editor and mode 1 the text editor; the focus
        // column varies which control holds the focus when F2 is pressed.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("focus");
        QTest::newRow("photo mode, folder box") << 0 << QStringLiteral("photoFolderEdit");
        QTest::newRow("photo mode, names grid") << 0 << QStringLiteral("photoGrid");
        QTest::newRow("text mode, folder box") << 1 << QStringLiteral("photoFolderEdit");
    }

    void f2OpensTheEditorOfTheMode() {
        QFETCH(int, mode);
        QFETCH(QString, focus);
        PresetEvent e;
        // The ini is written before the dialog is rebuilt, so the new dialog reads mode from the
        // [prize] section.
        e.writeIni(QStringLiteral("[prize]\nbg=0\nbgs1=0\nbgs2=0\nmode=%1\n").arg(mode).toUtf8());
        // Replaces the fixture's dialog so that it is constructed after the new ini exists.
        e.dialog = std::make_unique<options::OptionsDialog>(e.values, e.data, e.settings, e.sound);
        e.dialog->pages()->setCurrentWidget(e.page());
        e.dialog->show();
        // Key clicks only reach the target once the window is active and the target has the focus,
        // so the test waits for both before pressing F2.
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        auto* target = e.dialog->findChild<QWidget*>(focus);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        bool seen = false;
        QString opened;
        // The callback records the objectName of the PresetEditor that whenModal hands it. seen
        // must be true afterwards, so an F2 that opens nothing fails.
        const auto watch =
            testing::whenModal<PresetEditor>([&opened](PresetEditor* editor) { opened = editor->objectName(); }, &seen);
        QTest::keyClick(target, Qt::Key_F2);
        QVERIFY(seen);
        QCOMPARE(opened, mode == 0 ? QStringLiteral("presetPhotoEditor") : QStringLiteral("presetTextEditor"));
    }

    void windows() {
        PresetEvent e;
        PresetPhotoEditor photo(e.data.connection, e.values.skinFile);
        PresetTextEditor text(e.data.connection, e.values.skinFile);
        QCOMPARE(photo.windowTitle(), QStringLiteral("作弊模式(本功能仅用于娱乐)"));
        QCOMPARE(text.windowTitle(), photo.windowTitle());
        QCOMPARE(photo.size(), QSize(688, 568));
        // The text editor is 20 pixels taller than the photo editor.
        QCOMPARE(text.size(), QSize(688, 588));
        QCOMPARE(columnTitles(photo),
                 QStringList({QStringLiteral("照片文件名"), QStringLiteral("等级"), QStringLiteral("日期")}));
        QCOMPARE(columnTitles(text), QStringList({QStringLiteral("中奖文字"), QStringLiteral("中奖等级")}));
        QCOMPARE(text.presetGrid()->toolTip(), QStringLiteral("提示：点击减号可以删除"));
        for (const PresetEditor* editor : {static_cast<PresetEditor*>(&photo), static_cast<PresetEditor*>(&text)}) {
            QCOMPARE(editor->levelList()->count(), 2);
            QCOMPARE(editor->levelList()->itemText(0), QStringLiteral("一等奖"));
            // No level is chosen when an editor opens. That is why the refusal rows use index -1
            // for 'no level' and the add tests choose an index first.
            QCOMPARE(editor->levelList()->currentIndex(), -1);
            QCOMPARE(editor->levelList()->toolTip(), QStringLiteral("奖项等级(请设置后再抽奖)"));
            QVERIFY(editor->findChild<QLabel*>(QStringLiteral("presetExplanation"))->wordWrap());
        }
        QVERIFY(photo.findChild<QLabel*>(QStringLiteral("presetExplanation"))
                    ->text()
                    .startsWith(QStringLiteral("说明：在这里可以内定中奖人员")));
        // The picker answers with a file; it goes into the box.
        platform::FileDialogs::setNextFileName(e.photo(QStringLiteral("张三.jpg")));
        // FileDialogs answers the next file request with the queued path, so the click fills the
        // box without a real picker.
        photo.findChild<QPushButton*>(QStringLiteral("choosePresetPhotoButton"))->click();
        QCOMPARE(photo.photoFileEdit()->text(), e.folder(QStringLiteral("vip")) + QStringLiteral("张三.jpg"));
        // Levels are read each time an editor opens.
        e.exec(QStringLiteral("insert into jxmc(name,amount) values('特等奖',1)"));
        // A third level added after the editors were built shows up in an editor made afterwards,
        // giving 3 items.
        QCOMPARE(PresetTextEditor(e.data.connection, e.values.skinFile).levelList()->count(), 3);
    }

    void refusals_data() {
        QTest::addColumn<bool>("photoMode");
        QTest::addColumn<QString>("entry");  // "<file>" is an existing photo
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("photo: empty box") << true << QString() << 0 << QStringLiteral("请选择预设定中奖照片！");
        QTest::newRow("photo: no level") << true << QStringLiteral("<file>") << -1
                                         << QStringLiteral("请选择预设定中奖等级！");
        QTest::newRow("photo: no such file")
            << true << QStringLiteral("/nowhere/x.jpg") << 0 << QStringLiteral("照片文件不存在！");
        QTest::newRow("photo: twice") << true << QStringLiteral("<file>") << 1
                                      << QStringLiteral("这张照片已经预设定为该奖项等级！");
        QTest::newRow("text: blanks only")
            << false << QStringLiteral("  ") << 0 << QStringLiteral("请输入预设定中奖文字！");
        QTest::newRow("text: no level") << false << QStringLiteral("VIP") << -1
                                        << QStringLiteral("请选择预设定中奖等级！");
        QTest::newRow("text: twice") << false << QStringLiteral("VIP") << 1
                                     << QStringLiteral("这段文字已经预设定为该奖项等级！");
    }

    void refusals() {
        QFETCH(bool, photoMode);
        QFETCH(QString, entry);
        QFETCH(int, level);
        QFETCH(QString, message);
        PresetEvent e;
        const QString file = e.photo(QStringLiteral("张三.jpg"));
        // Seeds one photo preset, stored relative to the event folder, and one text preset, both
        // for 二等奖. Each grid starts with one row, and the 'twice' rows hit a duplicate.
        e.exec(QStringLiteral("insert into zb(filename,class,rq) values(?,'二等奖','x')"),
               {store::storedPath(e.path(), file)});
        e.exec(QStringLiteral("insert into zb1(wz,prize) values('VIP','二等奖')"));
        std::unique_ptr<PresetEditor> editor;
        if (photoMode) {
            auto photo = std::make_unique<PresetPhotoEditor>(e.data.connection, e.values.skinFile);
            photo->photoFileEdit()->setText(entry == QStringLiteral("<file>") ? file : entry);
            editor = std::move(photo);
        } else {
            auto text = std::make_unique<PresetTextEditor>(e.data.connection, e.values.skinFile);
            text->textEdit()->setText(entry);
            editor = std::move(text);
        }
        editor->levelList()->setCurrentIndex(level);
        editor->findChild<QPushButton*>(QStringLiteral("addPresetButton"))->click();
        // Every refusal shows exactly its message and leaves the model at its one seeded row.
        QCOMPARE(Messages::recordedTexts(), QStringList{message});
        QCOMPARE(editor->presetModel()->recordCount(), 1);
    }

    // "预设定" adds the preset unused, with the time it was made, and makes it the current row; the draw of that
    // level then takes it.
    void photoPresetIsWonByTheDraw() {
        PresetEvent e;
        const QString file = e.photo(QStringLiteral("王五.jpg"));
        // 王五.jpg is written but never inserted into photo. After the draw, the check still expects
        // a photo row for that stored path named 王五 and holding 一等奖.
        for (const char* name : {"甲", "乙", "丙"}) {
            const QString candidate = e.photo(QString::fromUtf8(name) + QStringLiteral(".jpg"));
            e.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {QString::fromUtf8(name), candidate});
        }
        // One second back, because rq is stored to whole seconds and a time truncated that way
        // could fall before a bound taken at full precision.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        {
            // The editor lives in an inner scope, so it is destroyed before the draw reads the
            // tables.
            PresetPhotoEditor editor(e.data.connection, e.values.skinFile);
            editor.photoFileEdit()->setText(file);
            editor.levelList()->setCurrentIndex(0);
            QVERIFY(editor.addPreset());
            QCOMPARE(editor.presetModel()->currentRow(), 0);
            // Stored relative to the event folder, as the photo rows are.
            QCOMPARE(editor.presetModel()->currentValue(QStringLiteral("filename")).toString(),
                     store::storedPath(e.path(), file));
            QCOMPARE(editor.presetModel()->currentValue(QStringLiteral("done")).toInt(), 0);
            const QDateTime made =
                QDateTime::fromString(editor.presetModel()->currentValue(QStringLiteral("rq")).toString(),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(made >= before && made <= QDateTime::currentDateTime());
        }
        testing::FakeDrawScreen screen;
        draw::RollPacer pacer;
        draw::PhotoDraw draw(e.data.connection, screen, pacer);
        // arm and rollPhotos(1) set up a one-slot roll on the fake screen before presets are
        // applied.
        draw.arm();
        draw.rollPhotos(1);
        draw.applyPhotoPreset(QStringLiteral("二等奖"));  // another level: not taken
        // Applying the 二等奖 preset must not put 王五 into slot 0.
        QCOMPARE(draw.name(0) == QStringLiteral("王五"), false);
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        draw.recordPhotoWinners(QStringLiteral("一等奖"));
        const QString stored = store::storedPath(e.path(), file);
        QCOMPARE(e.rows(QStringLiteral("select xm,class from photo where filename=?"), {stored}),
                 QList<QVariantList>({{QStringLiteral("王五"), QStringLiteral("一等奖")}}));
        // The single zb row becomes done once its winner is recorded.
        QCOMPARE(e.scalar(QStringLiteral("select done from zb")), 1);
    }

    void textPresetIsWonByTheDraw() {
        PresetEvent e;
        // Two ordinary texts sit in wz. The presets VIP-1 and VIP-2 are only in zb1 until the draw
        // records one.
        e.exec(QStringLiteral("insert into wz(wz) values('A001'),('A002')"));
        {
            PresetTextEditor editor(e.data.connection, e.values.skinFile);
            editor.textEdit()->setText(QStringLiteral("VIP-1"));
            // Index 1 is 二等奖, and both adds keep it. This leaves two unused 二等奖 presets, and the
            // newer one becomes current row 1.
            editor.levelList()->setCurrentIndex(1);
            QVERIFY(editor.addPreset());
            editor.textEdit()->setText(QStringLiteral("VIP-2"));
            QVERIFY(editor.addPreset());
            QCOMPARE(editor.presetModel()->currentRow(), 1);
            QCOMPARE(e.rows(QStringLiteral("select wz,prize,done from zb1 order by rowid")),
                     QList<QVariantList>({{QStringLiteral("VIP-1"), QStringLiteral("二等奖"), 0},
                                          {QStringLiteral("VIP-2"), QStringLiteral("二等奖"), 0}}));
        }
        testing::FakeDrawScreen screen;
        draw::TextDraw draw(e.data.connection, screen, e.values);
        draw.arm();
        // With one slot rolled, only one preset is taken: exactly one zb1 row becomes done, and
        // VIP-1, the first added, is recorded in wz under 二等奖.
        draw.rollTexts(1);
        draw.applyTextPreset(QStringLiteral("二等奖"));
        draw.recordTextWinners(QStringLiteral("二等奖"));
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from wz where wz='VIP-1' and prize='二等奖'")), 1);
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from zb1 where done=1")), 1);
    }
};

// Builds a main that creates the application object and runs the private test slots in declaration
// order.
QTEST_MAIN(PresetEditorsTest)
#include "preset_editors_test.moc"
