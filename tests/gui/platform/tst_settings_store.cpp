// The settings store and the small path helpers every window shares.
#include <QSettings>

#include "gui_test_main.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

class TestSettingsStore : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls init before every test function, so each one starts from an empty store. The raw
  // QSettings with these two names opens the same store that ReadSetting and WriteSetting use with
  // SettingsKey, as valuesLiveInTheVistamoFileUnderTheConfigFolder checks.
  void init() { QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistamo7")).clear(); }

  void absentValueGivesDefault() {
    // The key was never written, so the caller's default comes back unchanged. A null default also
    // comes back as an empty text.
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Seconds"), QStringLiteral("4")), QStringLiteral("4"));
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Directory"), QString()), QString());
  }

  void writtenTextReadsBackExactly() {
    // Among these texts, an unquoted comma would read back from a QSettings text file as a list.
    // The semicolon, the equals sign and the non-ASCII letter are further characters the file
    // format has to quote or escape.
    const QString texts[] = {QStringLiteral("1111111111"), QStringLiteral(""), QStringLiteral("-0.02"),
                             QStringLiteral("/home/user/My Pictures, 2024"), QStringLiteral("B\u00e4der ; x=y")};
    // Every pass overwrites the same key, so each read checks only the latest write. The empty
    // text must read back as empty, not as the "default" fallback.
    for (const QString& text : texts) {
      WriteSetting(SettingsKey, QStringLiteral("Value"), text);
      QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Value"), QStringLiteral("default")), text);
    }
  }

  void storedValueIsTheTextWithoutTrailingNul() {
    WriteSetting(SettingsKey, QStringLiteral("Directory"), QStringLiteral("/tmp"));
    QSettings raw(QStringLiteral("Corvane"), QStringLiteral("Vistamo7"));
    // A raw QSettings read proves the store holds just the four characters, with no terminator
    // appended.
    QCOMPARE(raw.value(QStringLiteral("Directory")).toString(), QStringLiteral("/tmp"));
    // A value written elsewhere with NULs reads up to the first one.
    raw.setValue(QStringLiteral("Directory"), QStringLiteral("/srv") + QChar(u'\0') + QChar(u'\0'));
    // The sync flushes the raw write to the file before ReadSetting reads the key.
    raw.sync();
    // "/srv" followed by two NULs yields "/srv": everything from the first NUL on is dropped.
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Directory"), QString()), QStringLiteral("/srv"));
  }

  // Values stored as other types, here a two-string list and a QRect, are not converted. Each one
  // yields the caller's default.
  void valueThatIsNoTextGivesDefault() {
    QSettings raw(QStringLiteral("Corvane"), QStringLiteral("Vistamo7"));
    raw.setValue(QStringLiteral("Seconds"), QStringList{QStringLiteral("4"), QStringLiteral("5")});
    raw.setValue(QStringLiteral("Left"), QVariant(QRect(1, 2, 3, 4)));
    raw.sync();
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Seconds"), QStringLiteral("4")), QStringLiteral("4"));
    QCOMPARE(ReadSetting(SettingsKey, QStringLiteral("Left"), QStringLiteral("0")), QStringLiteral("0"));
  }

  void valuesLiveInTheVistamoFileUnderTheConfigFolder() {
    WriteSetting(SettingsKey, QStringLiteral("Seconds"), QStringLiteral("9"));
    QSettings raw(QStringLiteral("Corvane"), QStringLiteral("Vistamo7"));
    raw.sync();
    // The expected path uses XDG_CONFIG_HOME as the config folder. It matches only when that
    // variable names the folder QSettings uses in this run.
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Corvane/Vistamo7.conf");
    QCOMPARE(raw.fileName(), expected);
    // The earlier sync is what makes the file exist on disk by the time of this check.
    QVERIFY(QFile::exists(expected));
  }

  // Accepted: signed decimal digits, with blanks around them allowed. Rejected: empty text, a
  // fraction, a unit suffix, a hex prefix, and 99999999999, which is above the int maximum of
  // 2147483647.
  void integerTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "620" << true << 620;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("blanks") << " 12 " << true << 12;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("unit") << "12px" << false << 0;
    QTest::newRow("hex") << "0x10" << false << 0;
    QTest::newRow("too large") << "99999999999" << false << 0;
  }
  void integerTexts() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int n = 0;
    QCOMPARE(SettingToInt(text, &n), ok);
    // n is checked only on success; what a failed conversion leaves in it is not part of the rule.
    if (ok) QCOMPARE(n, value);
  }

  // ReadIntSetting here uses default 4 and range 1 to 60. Text that doesn't convert ("four", or
  // "2.5" as in integerTexts) yields 4. Out-of-range numbers are clamped: 600 gives 60 and 0 gives
  // 1.
  void intSettingFallsBackAndClamps_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QString() << 4;
    QTest::newRow("in range") << "17" << 17;
    QTest::newRow("above") << "600" << 60;
    QTest::newRow("below") << "0" << 1;
    QTest::newRow("not a number") << "four" << 4;
    QTest::newRow("fraction") << "2.5" << 4;
  }
  void intSettingFallsBackAndClamps() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // A null QString marks the absent row, which writes nothing. init has already emptied the
    // store.
    if (!stored.isNull()) WriteSetting(SettingsKey, QStringLiteral("Seconds"), stored);
    QCOMPARE(ReadIntSetting(SettingsKey, QStringLiteral("Seconds"), 4, 1, 60), expected);
  }

  // A trailing slash is added only when it is missing. "/" stays "/", and the empty path stays
  // empty instead of becoming "/".
  void includeBackslash_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/home/a" << "/home/a/";
    QTest::newRow("already") << "/home/a/" << "/home/a/";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("empty") << "" << "";
  }
  void includeBackslash() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(IncludeBackslash(path), expected);
  }

  // Going by these rows, the type is the text after the last dot of the final name, in upper case.
  // Dots in a folder name don't count. "jpeg" and "tiff" come out as three letters, while "avif",
  // "webp" and "heic" keep all four.
  void fileType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("jpg") << "a.jpg" << "JPG";
    QTest::newRow("upper") << "a.JPG" << "JPG";
    QTest::newRow("jpeg") << "photo.jpeg" << "JPE";
    QTest::newRow("tiff") << "scan.tiff" << "TIF";
    QTest::newRow("two dots") << "a.b.png" << "PNG";
    QTest::newRow("none") << "README" << "";
    QTest::newRow("dot in folder") << "/x.y/README" << "";
    QTest::newRow("short") << "a.c" << "C";
    QTest::newRow("avif") << "photo.avif" << "AVIF";  // not the AVI clips'
    QTest::newRow("webp") << "a.WebP" << "WEBP";
    QTest::newRow("heic") << "IMG_0001.HEIC" << "HEIC";
  }
  void fileType() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(FileTypeOf(name), type);
  }
};

VISTAMO_GUI_TEST_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
