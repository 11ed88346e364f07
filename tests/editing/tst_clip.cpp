// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/frmClip.h"

#include "TestEnv.h"

#include <QtTest>

namespace {
// The white and red marks sit in opposite corners of a blue field, so a flipped, mirrored or
// red-blue swapped picture would not compare equal.
QImage sample()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 205));
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(2, 1, qRgb(205, 0, 0));
    return img;
}
} // namespace

// Tests the shared clipboard object, which holds a block as text together with its picture, and
// saving that picture through the file dialog. TestEnv stands in for the user: replies are queued
// before the save, and the dialogs and questions it raised are read back afterwards.
class tst_clip : public QObject {
    Q_OBJECT
private slots:
    // Instance() hands out one object for the whole run, so what an earlier test left in it must
    // be cleared.
    void init() { frmClip::Instance().Clear(); }

    void holdsTheBlock()
    {
        frmClip &clip = frmClip::Instance();
        QCOMPARE(&clip, &frmClip::Instance());
        QVERIFY(!clip.isVisible());
        QVERIFY(clip.IsEmpty());
        QCOMPARE(clip.GetData(), QString());
        clip.SetData(QStringLiteral("101000"));
        clip.SetPicture(sample());
        QVERIFY(!clip.IsEmpty());
        QCOMPARE(clip.GetData(), QStringLiteral("101000"));
        QCOMPARE(clip.ClipData().Width(), 3);
        QCOMPARE(clip.ClipData().Height(), 2);
        // An empty text empties the clipboard, whatever the picture.
        clip.SetData(QString());
        QVERIFY(clip.IsEmpty());
    }

    void saveToBMP_data()
    {
        // existing: a file is there first; answer: the reply to the overwrite question.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("new file") << "Sel.bmp" << false << 0 << true << "";
        QTest::newRow("cancelled") << "" << false << 0 << false << "";
        // A name made only of spaces counts as a cancel: no question, no message and no file.
        QTest::newRow("blank name") << "   " << false << 0 << false << "";
        QTest::newRow("overwrite no") << "Sel.bmp" << true << int(Prompter::Answer::No) << false
                                      << "%1 already exists, overwrite?";
        QTest::newRow("overwrite yes") << "Sel.bmp" << true << int(Prompter::Answer::Yes) << true
                                       << "%1 already exists, overwrite?";
        QTest::newRow("no folder") << "missing/Sel.bmp" << false << 0 << false
                                   << "Could not write ";
    }
    void saveToBMP()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        QFETCH(bool, written);
        QFETCH(QString, message);
        TestEnv env;
        // Blank names are kept as they are; turning them into a path would stop them from acting
        // as a cancel.
        const QString target = chosen.trimmed().isEmpty() ? chosen : env.path(chosen);
        const QByteArray before("keep me");
        if (existing)
            env.writeFile(chosen, before);
        // Real paths are queued with a space on each side, so the rows that write a file also
        // prove that the name is trimmed.
        env.prompts.files.enqueue(chosen.trimmed().isEmpty() ? chosen : QStringLiteral(" %1 ").arg(target));
        // Queued for every row, though only the overwrite question needs it; the 0 in the other
        // rows is a filler.
        env.prompts.answers.enqueue(Prompter::Answer(answer));
        frmClip &clip = frmClip::Instance();
        clip.SetData(QStringLiteral("101000"));
        clip.SetPicture(sample());
        clip.SaveToBMP();

        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].kind, QStringLiteral("save"));
        QCOMPARE(env.prompts.dialogs[0].title, QStringLiteral("Save Bitmap file as..."));
        QCOMPARE(env.prompts.dialogs[0].filter, QStringLiteral("Bitmap Files (*.BMP)|*.BMP|PNG image (*.png)|*.png|All files (*.*)|*.*"));
        if (message.isEmpty()) {
            QCOMPARE(env.prompts.asked.size(), 0);
        } else {
            QCOMPARE(env.prompts.asked.size(), 1);
            // The overwrite question shows the path in lower case, so the expected text is lowered
            // too. Only the start of the message is compared, which leaves the rest of the write
            // error free.
            const QString expected = message.contains(QLatin1String("%1")) ? message.arg(target.toLower()) : message;
            QVERIFY2(env.prompts.lastText().startsWith(expected), qPrintable(env.prompts.lastText()));
            QCOMPARE(env.prompts.lastTitle(), QStringLiteral("Save"));
            if (existing)
                QCOMPARE(env.prompts.asked[0].buttons, Prompter::Buttons::YesNo);
        }
        if (written) {
            QImage saved;
            // Naming the format makes the load fail if the file was written as anything but a
            // bitmap.
            QVERIFY(saved.load(target, "BMP"));
            // QImage equality also compares pixel formats, so the loaded picture is brought to the
            // sample's format first.
            QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), sample());
        } else if (existing) {
            // Answering No must leave the old bytes untouched.
            QCOMPARE(env.readFile(chosen), before);
        } else if (!chosen.trimmed().isEmpty()) {
            QVERIFY(!QFile::exists(target));
        }
    }

    void emptyPictureIsRefused()
    {
        TestEnv env;
        // A height of 0 makes a null image. It is turned down with a message before any file
        // dialog opens.
        frmClip::SaveToBMP(QImage(4, 0, QImage::Format_RGB32));
        QCOMPARE(env.prompts.dialogs.size(), 0);
        QCOMPARE(env.prompts.lastTitle(), QStringLiteral("Save"));
        QCOMPARE(env.prompts.lastText(), QStringLiteral("The selection holds no pixels, so there is nothing to save."));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_clip)
#include "tst_clip.moc"
