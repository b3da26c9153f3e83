/*
 * Tests choosing files through the message service, in two versions. The scripted one answers from
 * a queue and records the requests, so it needs no window. The Qt one opens a real file dialog
 * that blocks inside ChooseFile, so each test first schedules an action with WhenShown and then
 * makes the call; the action fills in and closes the dialog from within its event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

fw::FileDialogRequest SaveRequest() {
    return {fw::FileDialogRequest::Kind::Save, "Сохранить"_cp1251, "", "KV99 Files (*.pkv)", ".pkv"};
}

TEST(ScriptedFileDialogs, RecordTheRequestAndAnswerFromTheQueueThenCancel) {
    fw::ScriptedMessageService service;
    service.QueueFile("/maps/a.pkv");
    // A queued nullopt stands for a user who cancels. It uses up one turn, so the next call gets
    // b.pkv.
    service.QueueFile(std::nullopt);
    service.QueueFile("/maps/b.pkv");
    EXPECT_EQ(service.ChooseFile(SaveRequest()), std::optional<std::string>("/maps/a.pkv"));
    EXPECT_EQ(service.ChooseFile({}), std::nullopt);
    EXPECT_EQ(service.ChooseFile({}), std::optional<std::string>("/maps/b.pkv"));
    EXPECT_EQ(service.ChooseFile({}), std::nullopt) << "an empty queue cancels";
    ASSERT_EQ(service.fileDialogs().size(), 4u);
    EXPECT_EQ(service.fileDialogs()[0].filter, "KV99 Files (*.pkv)");
    EXPECT_EQ(service.fileDialogs()[0].kind, fw::FileDialogRequest::Kind::Save);
    // Reset must drop unused answers as well as recorded requests, or this path would leak into a
    // later test.
    service.QueueFile("/left/over.pkv");
    service.Reset();
    EXPECT_TRUE(service.fileDialogs().empty());
    EXPECT_EQ(service.ChooseFile({}), std::nullopt);
}

// Acts on the next modal file dialog once its nested loop runs.
void WhenShown(std::function<void(QFileDialog&)> act) {
    // A zero timer fires once events are processed, which first happens in the dialog's nested
    // loop, so this must be scheduled before ChooseFile. Things the action captures by reference
    // must live until that call returns.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

class QtFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The service is global, so TearDown puts the scripted one back for the tests that follow.
        fw::SetMessageService(&fw::QtMessages());
    }
    void TearDown() override { fw::SetMessageService(&test_env::Messages()); }

    QTemporaryDir folder;
};

TEST_F(QtFileDialogTest, SavingGivesABareNameTheDefaultExtension) {
    QString title;
    WhenShown([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        EXPECT_EQ(dialog.nameFilters(), QStringList{"KV99 Files (*.pkv)"});
        dialog.selectFile(folder.filePath("route"));
        // QFileDialog makes accept protected, but it is public and virtual in QDialog, so the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept
    });
    std::optional<std::string> chosen = fw::Messages().ChooseFile(SaveRequest());
    EXPECT_EQ(title, QString::fromUtf8("Сохранить"));
    ASSERT_TRUE(chosen.has_value());
    // The name "route" has no extension, so the request's ".pkv" is added to it.
    EXPECT_EQ(QFile::decodeName(chosen->c_str()), folder.filePath("route.pkv"));
}

TEST_F(QtFileDialogTest, OpeningReturnsTheChosenFileAndCancelReturnsNothing) {
    QString path = folder.filePath("map.pkv");
    // The file is created first because the dialog is to pick an existing one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    fw::FileDialogRequest open{fw::FileDialogRequest::Kind::Open, "Open", "", "KV99 Files (*.pkv)", ""};

    WhenShown([&](QFileDialog& dialog) {
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept
    });
    EXPECT_EQ(fw::Messages().ChooseFile(open), std::optional<std::string>(QFile::encodeName(path).toStdString()));

    WhenShown([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(fw::Messages().ChooseFile(open), std::nullopt);
}

}  // namespace
