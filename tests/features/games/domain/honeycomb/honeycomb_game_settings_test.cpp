/*
 * Checks how Honeycomb game settings are read from stored JSON, written back, turned into letter
 * counts and kept per user in a preferences file. The shared readers are tested first, one value
 * at a time through valueOf. Then HoneycombGameSettings::fromJson is fed whole records, and toJson
 * output is compared byte for byte. Last, HoneycombGameSettingsStore is driven through awaitTask
 * over a PreferencesStore that init opens in a fresh temporary folder for each test function.
 * Expected records are built with defaultsWith, so each data row states only the fields its stored
 * text should change from a default-constructed HoneycombGameSettings.
 */
#include "features/games/data/honeycomb/honeycomb_game_settings_store.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/shared/game_settings_readers.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Two distinct, non-blank ids. storeKeepsEachUsersSettings saves a different record under each one
// to show that the two keys never overwrite each other.
const QString userId = u"5c1d7e20-0000-4000-8000-000000000001"_s;
const QString otherUserId = u"5c1d7e20-0000-4000-8000-000000000002"_s;

// The allowed set handed to allowedInt in readsAllowedWholeNumbers, with 60 as the fallback. A
// value between two choices, such as 75, is expected to fall back rather than snap to a neighbour.
constexpr std::array<int, 6> timeChoices{30, 45, 60, 90, 120, 180};

// One stored value, written as raw JSON so that 90 and 90.0 stay apart.
GameSettingsJson valueOf(const QByteArray &json)
{
    // The begin/end pair makes the parser read exactly json.size() bytes. It does not stop at a
    // terminator, and it reads each row's bytes exactly as the row wrote them.
    return GameSettingsJson::parse(json.constData(), json.constData() + json.size());
}

// Starts from a default-constructed record and applies one change. For example, defaultsWith([](S
// &s) { s.rounds = 3; }) equals the defaults in every field except rounds.
HoneycombGameSettings defaultsWith(const std::function<void(HoneycombGameSettings &)> &change)
{
    HoneycombGameSettings settings;
    change(settings);
    return settings;
}

// Gives depth opening brackets followed by depth closing ones, so nested(2) is [[]]. With 100000
// it produces a balanced value far deeper than any real settings record.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// QtTest runs init before and cleanup after each slot, so every test function starts with an empty
// preferences file in its own folder.
class HoneycombGameSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsFlags_data();
    void readsFlags();
    void readsAllowedWholeNumbers_data();
    void readsAllowedWholeNumbers();
    void readsSourceCodes_data();
    void readsSourceCodes();

    void readsEachStoredKeyOnItsOwn_data();
    void readsEachStoredKeyOnItsOwn();
    void unreadableStoredTextGivesTheDefaults_data();
    void unreadableStoredTextGivesTheDefaults();
    void writesTheNineKeysInOrder();
    void derivesLetterCounts_data();
    void derivesLetterCounts();

    void storeKeepsEachUsersSettings();
    void storeReadsStoredTextLeniently();
    void storeIgnoresABlankUserId();
    void storeReportsAFailedWrite();
    void storeGoneBeforeItsTurnStillAnswers();

private:
    // Held through unique_ptr so cleanup can destroy the folder and preferences store in a chosen
    // order, and tests can reopen the store on the same file.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Declared after m_folder because it writes a file inside that folder. cleanup resets it first
    // so the file is released before the folder is removed.
    std::unique_ptr<PreferencesStore> m_preferences;
};

void HoneycombGameSettingsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // If the temporary folder could not be made, init fails and QtTest does not run the following
    // test function.
    QVERIFY(m_folder->isValid());
    // The same file name is used again in storeKeepsEachUsersSettings to reopen this file with a
    // new store.
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

void HoneycombGameSettingsTest::cleanup()
{
    // The preferences store must go before the folder that holds its file.
    m_preferences.reset();
    m_folder.reset();
}

// Rows under flag, text and number must read as true or false whatever the fallback is. In each of
// those rows the fallback is set opposite to the expected result, so a reader that fell back would
// fail. Every fallback row expects the fallback itself, e.g. "no" with fallback true reads as
// true.
void HoneycombGameSettingsTest::readsFlags_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("read");

    QTest::newRow("flag/true") << "true"_ba << false << true;
    QTest::newRow("flag/false") << "false"_ba << true << false;
    QTest::newRow("text/true") << "\"true\""_ba << false << true;
    // Text is matched without regard to case and after trimming, so "TRUE" and "  False " both
    // count.
    QTest::newRow("text/TRUE") << "\"TRUE\""_ba << false << true;
    QTest::newRow("text/padded False") << "\"  False \""_ba << true << false;
    QTest::newRow("text/1") << "\"1\""_ba << false << true;
    QTest::newRow("text/0") << "\"0\""_ba << true << false;
    QTest::newRow("number/1") << "1"_ba << false << true;
    QTest::newRow("number/0") << "0"_ba << true << false;
    // Among numbers only the integers 1 and 0 are read. The floating 1.0 is rejected even though
    // it equals 1, and so is 2.
    QTest::newRow("fallback/number 1.0") << "1.0"_ba << false << false;
    QTest::newRow("fallback/number 2") << "2"_ba << false << false;
    QTest::newRow("fallback/text no") << "\"no\""_ba << true << true;
    QTest::newRow("fallback/text yes") << "\"yes\""_ba << false << false;
    QTest::newRow("fallback/empty text") << "\"\""_ba << true << true;
    QTest::newRow("fallback/null") << "null"_ba << true << true;
    // A flag wrapped in a list or record is not unwrapped, so the fallback is kept.
    QTest::newRow("fallback/list holding true") << "[true]"_ba << false << false;
    QTest::newRow("fallback/record") << "{\"value\": true}"_ba << false << false;
}

void HoneycombGameSettingsTest::readsFlags()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, fallback);
    QFETCH(bool, read);

    // valueOf hands the reader the exact JSON type written in the row, so 1 and 1.0 reach it as
    // different kinds.
    QCOMPARE(GameSettingsReaders::boolFromValue(valueOf(value), fallback), read);
}

void HoneycombGameSettingsTest::readsAllowedWholeNumbers_data()
{
    // The fallback is 60 in every row, so a result of 60 means the value was rejected.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("read");

    QTest::newRow("allowed/number") << "90"_ba << 90;
    QTest::newRow("allowed/text") << "\"90\""_ba << 90;
    // Text is trimmed, may carry a plus sign and leading zeros, and must then be in timeChoices;
    // "030" reads as 30.
    QTest::newRow("allowed/padded text") << "\" 45 \""_ba << 45;
    QTest::newRow("allowed/plus sign") << "\"+120\""_ba << 120;
    QTest::newRow("allowed/leading zero") << "\"030\""_ba << 30;
    // Any floating value falls back, even 90.0 and 9e1, which equal the allowed 90. The text
    // "90.0" falls back as well.
    QTest::newRow("fraction/number 90.0") << "90.0"_ba << 60;
    QTest::newRow("fraction/text 90.0") << "\"90.0\""_ba << 60;
    QTest::newRow("fraction/number 90.5") << "90.5"_ba << 60;
    QTest::newRow("fraction/exponent") << "9e1"_ba << 60;
    // 75 parses but is not among the choices. -30 is neither a choice nor positive, so both keep
    // 60.
    QTest::newRow("not allowed/75") << "75"_ba << 60;
    QTest::newRow("not allowed/negative") << "-30"_ba << 60;
    QTest::newRow("not a number/space inside") << "\"9 0\""_ba << 60;
    QTest::newRow("not a number/sign alone") << "\"-\""_ba << 60;
    // Only ASCII digits are read, so Arabic-Indic digits fall back.
    QTest::newRow("not a number/arabic digits") << "\"٩٠\""_ba << 60;
    // Twenty digits lie beyond the 64-bit range. The row expects the fallback rather than a
    // wrapped or clipped number.
    QTest::newRow("not a number/beyond 64 bits") << "\"99999999999999999999\""_ba << 60;
    QTest::newRow("not a number/flag") << "true"_ba << 60;
    QTest::newRow("not a number/null") << "null"_ba << 60;
    QTest::newRow("not a number/list") << "[90]"_ba << 60;
    QTest::newRow("not a number/record") << "{\"seconds\": 90}"_ba << 60;
}

void HoneycombGameSettingsTest::readsAllowedWholeNumbers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, read);

    QCOMPARE(GameSettingsReaders::allowedInt(valueOf(value), timeChoices, 60), read);
}

// A blank text or a non-scalar value gives the fallback. Three older names map to current codes
// only in their exact case after trimming, so " myQuestions " becomes my while MyQuestions is kept
// as written. Other text is trimmed and kept, and a number is kept as its decimal text.
void HoneycombGameSettingsTest::readsSourceCodes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("read");

    QTest::newRow("fallback/null") << "null"_ba << u"bank"_s;
    QTest::newRow("fallback/blank") << "\"   \""_ba << u"bank"_s;
    QTest::newRow("fallback/list") << "[\"my\"]"_ba << u"bank"_s;
    QTest::newRow("older name/questionBank") << "\"questionBank\""_ba << u"bank"_s;
    QTest::newRow("older name/myQuestions, padded") << "\" myQuestions \""_ba << u"my"_s;
    QTest::newRow("older name/myAndFavorites") << "\"myAndFavorites\""_ba << u"my_fav"_s;
    QTest::newRow("older name/only in its exact case") << "\"MyQuestions\""_ba << u"MyQuestions"_s;
    QTest::newRow("code/trimmed") << "\"  src_science \""_ba << u"src_science"_s;
    QTest::newRow("code/number") << "7"_ba << u"7"_s;
}

void HoneycombGameSettingsTest::readsSourceCodes()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, read);

    // bank is the fallback code for every row.
    QCOMPARE(GameSettingsReaders::sourceCodeFromValue(valueOf(value), u"bank"_s), read);
}

void HoneycombGameSettingsTest::readsEachStoredKeyOnItsOwn_data()
{
    // Each key is judged on its own. A wrong value resets only its field, and the other keys in
    // the same record are still read.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<HoneycombGameSettings>("read");

    using S = HoneycombGameSettings;
    QTest::newRow("empty record") << "{}"_ba << S();
    // All nine keys hold non-default values, so any field that fromJson skipped would show as a
    // mismatch. selected_units keeps the order given.
    QTest::newRow("every key") << R"({"question_source":"my_fav","selected_units":["الوحدة 2","1"],"board_type":"mixedLetters",
        "play_mode":"individual","time_seconds":180,"board_size":7,"rounds":5,"golden_cell_count":0,"sounds_enabled":false})"_ba
                               << defaultsWith([](S &s) {
                                      s.questionSource = u"my_fav"_s;
                                      s.selectedUnits = {u"الوحدة 2"_s, u"1"_s};
                                      s.boardType = HoneycombBoardType::mixedLetters;
                                      s.playMode = HoneycombPlayMode::individual;
                                      s.timeSeconds = 180;
                                      s.boardSize = 7;
                                      s.rounds = 5;
                                      s.goldenCellCount = 0;
                                      s.soundsEnabled = false;
                                  });
    // time_seconds follows the allowedInt rules. 75 and any floating value keep the default of 60,
    // while 90 given as a number or as text is taken.
    QTest::newRow("time/75") << R"({"time_seconds":75})"_ba << S();
    QTest::newRow("time/text 90.0") << R"({"time_seconds":"90.0"})"_ba << S();
    QTest::newRow("time/number 90.0") << R"({"time_seconds":90.0})"_ba << S();
    QTest::newRow("time/number 90") << R"({"time_seconds":90})"_ba << defaultsWith([](S &s) { s.timeSeconds = 90; });
    QTest::newRow("time/text 90") << R"({"time_seconds":"90"})"_ba << defaultsWith([](S &s) { s.timeSeconds = 90; });
    // Board size 8 is rejected. The text " 6 " is trimmed and accepted, and 7 is accepted in the
    // every-key row.
    QTest::newRow("size/8") << R"({"board_size":8})"_ba << S();
    QTest::newRow("size/text 6") << R"({"board_size":" 6 "})"_ba << defaultsWith([](S &s) { s.boardSize = 6; });
    // 2 rounds is rejected, while 3 and 5 are accepted.
    QTest::newRow("rounds/2") << R"({"rounds":2})"_ba << S();
    QTest::newRow("rounds/3") << R"({"rounds":3})"_ba << defaultsWith([](S &s) { s.rounds = 3; });
    // golden_cell_count is clamped to the range 0 to 5 rather than rejected. A text value too
    // large for 32 bits, such as "900000000000", also clamps to 5. Non-numeric text and the
    // floating 4.0 keep the default of 2.
    QTest::newRow("golden/9 clamps to 5") << R"({"golden_cell_count":9})"_ba << defaultsWith([](S &s) { s.goldenCellCount = 5; });
    QTest::newRow("golden/-3 clamps to 0") << R"({"golden_cell_count":-3})"_ba << defaultsWith([](S &s) { s.goldenCellCount = 0; });
    QTest::newRow("golden/text 4") << R"({"golden_cell_count":"4"})"_ba << defaultsWith([](S &s) { s.goldenCellCount = 4; });
    QTest::newRow("golden/text two") << R"({"golden_cell_count":"two"})"_ba << S();
    QTest::newRow("golden/4.0 does not parse") << R"({"golden_cell_count":4.0})"_ba << S();
    QTest::newRow("golden/huge clamps to 5") << R"({"golden_cell_count":"900000000000"})"_ba
                                             << defaultsWith([](S &s) { s.goldenCellCount = 5; });
    // question_source uses the same mapping as readsSourceCodes. An unrecognised code such as
    // src_42 is kept.
    QTest::newRow("source/older name") << R"({"question_source":"myQuestions"})"_ba
                                       << defaultsWith([](S &s) { s.questionSource = u"my"_s; });
    QTest::newRow("source/blank") << R"({"question_source":" "})"_ba << S();
    QTest::newRow("source/unknown code kept") << R"({"question_source":"src_42"})"_ba
                                              << defaultsWith([](S &s) { s.questionSource = u"src_42"_s; });
    // board_type must equal an enum name exactly, so a snake_case spelling or a name with a
    // leading space keeps the default.
    QTest::newRow("board type/a source's name") << R"({"board_type":"arabic_letters"})"_ba << S();
    QTest::newRow("board type/untrimmed") << R"({"board_type":" arabicLetters"})"_ba << S();
    QTest::newRow("board type/english") << R"({"board_type":"englishLetters"})"_ba
                                        << defaultsWith([](S &s) { s.boardType = HoneycombBoardType::englishLetters; });
    QTest::newRow("mode/fastest") << R"({"play_mode":"fastest"})"_ba
                                  << defaultsWith([](S &s) { s.playMode = HoneycombPlayMode::fastest; });
    // play_mode is matched case-sensitively and only as text. A number does not select an enum
    // value by position.
    QTest::newRow("mode/other case") << R"({"play_mode":"Fastest"})"_ba << S();
    QTest::newRow("mode/number") << R"({"play_mode":1})"_ba << S();
    // Each element is trimmed. Blank elements and elements that repeat after trimming are dropped,
    // numbers become their text, and null, lists and records are skipped. First appearances keep
    // their order, so the nine entries reduce to three.
    QTest::newRow("units/repeats, blanks and numbers")
        << R"({"selected_units":["الوحدة 1", " الوحدة 1 ", "", "  ", 3, null, ["x"], {"u": 1}, "الوحدة 2"]})"_ba
        << defaultsWith([](S &s) { s.selectedUnits = {u"الوحدة 1"_s, u"3"_s, u"الوحدة 2"_s}; });
    // A single string is not taken as a one-element list.
    QTest::newRow("units/not a list") << R"({"selected_units":"الوحدة 1"})"_ba << S();
    // sounds_enabled follows boolFromValue, so "FALSE" and 0 switch sounds off while "no" keeps
    // the default.
    QTest::newRow("sounds/text FALSE") << R"({"sounds_enabled":"FALSE"})"_ba
                                       << defaultsWith([](S &s) { s.soundsEnabled = false; });
    QTest::newRow("sounds/number 0") << R"({"sounds_enabled":0})"_ba << defaultsWith([](S &s) { s.soundsEnabled = false; });
    QTest::newRow("sounds/text no") << R"({"sounds_enabled":"no"})"_ba << S();
    // Every key holds the wrong JSON type. The record still reads as the full defaults rather than
    // failing.
    QTest::newRow("garbage in every key")
        << R"({"question_source":{"a":1},"selected_units":{"0":"x"},"board_type":["numbers"],"play_mode":null,
        "time_seconds":[60],"board_size":{"n":6},"rounds":true,"golden_cell_count":[1],"sounds_enabled":[false]})"_ba
        << S();
    // rounds holds a balanced value 100000 levels deep. The row expects fromJson to return, drop
    // that value and still read board_size.
    QTest::newRow("deep nesting") << "{\"rounds\":" + nested(100000) + ",\"board_size\":6}"
                                  << defaultsWith([](S &s) { s.boardSize = 6; });
    // Keys other than the nine are ignored, including golden, which only resembles
    // golden_cell_count.
    QTest::newRow("unknown keys ignored") << R"({"golden":5,"rounds":5,"extra":{"x":[1,2]}})"_ba
                                          << defaultsWith([](S &s) { s.rounds = 5; });
}

void HoneycombGameSettingsTest::readsEachStoredKeyOnItsOwn()
{
    QFETCH(QByteArray, stored);
    QFETCH(HoneycombGameSettings, read);

    // The whole record is compared, so a value read into the wrong field would also fail.
    QCOMPARE(HoneycombGameSettings::fromJson(stored), read);
}

void HoneycombGameSettingsTest::unreadableStoredTextGivesTheDefaults_data()
{
    // Each row is text that does not parse as one JSON object. Even rows that contain a readable
    // key, such as cut short or trailing garbage, must yield nothing from it.
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << " \n\t "_ba;
    QTest::newRow("not json") << "rounds=5"_ba;
    QTest::newRow("cut short") << R"({"rounds":5,"board_size":)"_ba;
    // Only a top-level object is read. A list holding an object and a string holding one are both
    // rejected.
    QTest::newRow("a list") << R"([{"rounds":5}])"_ba;
    QTest::newRow("a text") << R"("{\"rounds\":5}")"_ba;
    QTest::newRow("null") << "null"_ba;
    QTest::newRow("trailing garbage") << R"({"rounds":5} x)"_ba;
    // An out-of-range number or invalid UTF-8 inside one value rejects the whole text. A merely
    // wrong value, as in readsEachStoredKeyOnItsOwn, would reset only its own field.
    QTest::newRow("number out of range") << R"({"rounds":1e999})"_ba;
    QTest::newRow("invalid utf-8") << "{\"question_source\":\"\xff\xfe\",\"rounds\":5}"_ba;
    // Unlike the balanced deep-nesting row, unclosed nesting is invalid text, so the whole record
    // falls back to the defaults.
    QTest::newRow("deep nesting, unclosed") << "{\"rounds\":" + QByteArray(100000, '[');
}

void HoneycombGameSettingsTest::unreadableStoredTextGivesTheDefaults()
{
    QFETCH(QByteArray, stored);

    QCOMPARE(HoneycombGameSettings::fromJson(stored), HoneycombGameSettings());
}

void HoneycombGameSettingsTest::writesTheNineKeysInOrder()
{
    // toJson writes compact JSON with the nine keys in a fixed, unsorted order, so the output can
    // be compared byte for byte. This first comparison pins down every default.
    QCOMPARE(HoneycombGameSettings().toJson(),
             R"({"question_source":"bank","selected_units":[],"board_type":"numbers","play_mode":"turns",)"
             R"("time_seconds":60,"board_size":5,"rounds":1,"golden_cell_count":2,"sounds_enabled":true})"_ba);

    HoneycombGameSettings chosen;
    // Embedded quotes are escaped with backslashes, and Arabic text appears as raw UTF-8 in the
    // expected bytes.
    chosen.questionSource = u"src \"quoted\""_s;
    chosen.selectedUnits = {u"الوحدة الأولى"_s, u"2"_s};
    chosen.boardType = HoneycombBoardType::arabicLetters;
    chosen.playMode = HoneycombPlayMode::fastest;
    chosen.timeSeconds = 45;
    chosen.boardSize = 6;
    chosen.rounds = 3;
    chosen.goldenCellCount = 4;
    chosen.soundsEnabled = false;
    const QByteArray json = chosen.toJson();
    QCOMPARE(json,
             R"({"question_source":"src \"quoted\"","selected_units":["الوحدة الأولى","2"],"board_type":"arabicLetters",)"
             R"("play_mode":"fastest","time_seconds":45,"board_size":6,"rounds":3,"golden_cell_count":4,)"
             R"("sounds_enabled":false})"_ba);
    // Reading the written text back yields the same record, so toJson and fromJson agree on every
    // key.
    QCOMPARE(HoneycombGameSettings::fromJson(json), chosen);
}

void HoneycombGameSettingsTest::derivesLetterCounts_data()
{
    // In every row, requested is size squared times 0.8, rounded to the nearest integer; for
    // example, size 6 gives 28.8, which becomes 29. visible is requested capped at 27 on Arabic
    // boards and 25 on English ones. Mixed boards reach 39 uncapped, and numbers boards show no
    // letters.
    QTest::addColumn<HoneycombBoardType>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("visible");
    // numbers is size squared minus visible, e.g. arabic/7 gives 49 - 27 = 22. adjusted is true
    // only where a letter cap lowered the count; a numbers board is never marked adjusted.
    QTest::addColumn<int>("numbers");
    QTest::addColumn<bool>("adjusted");

    const auto numbers = HoneycombBoardType::numbers;
    const auto arabic = HoneycombBoardType::arabicLetters;
    const auto english = HoneycombBoardType::englishLetters;
    const auto mixed = HoneycombBoardType::mixedLetters;
    QTest::newRow("numbers/5") << numbers << 5 << 20 << 0 << 25 << false;
    QTest::newRow("numbers/6") << numbers << 6 << 29 << 0 << 36 << false;
    QTest::newRow("numbers/7") << numbers << 7 << 39 << 0 << 49 << false;
    QTest::newRow("arabic/5") << arabic << 5 << 20 << 20 << 5 << false;
    QTest::newRow("arabic/6") << arabic << 6 << 29 << 27 << 9 << true;
    QTest::newRow("arabic/7") << arabic << 7 << 39 << 27 << 22 << true;
    QTest::newRow("english/5") << english << 5 << 20 << 20 << 5 << false;
    QTest::newRow("english/6") << english << 6 << 29 << 25 << 11 << true;
    QTest::newRow("english/7") << english << 7 << 39 << 25 << 24 << true;
    QTest::newRow("mixed/5") << mixed << 5 << 20 << 20 << 5 << false;
    QTest::newRow("mixed/6") << mixed << 6 << 29 << 29 << 7 << false;
    QTest::newRow("mixed/7") << mixed << 7 << 39 << 39 << 10 << false;
    QTest::newRow("other size/4") << mixed << 4 << 13 << 13 << 3 << false;
    QTest::newRow("other size/8") << arabic << 8 << 51 << 27 << 37 << true;
}

void HoneycombGameSettingsTest::derivesLetterCounts()
{
    QFETCH(HoneycombBoardType, type);
    QFETCH(int, size);
    QFETCH(int, requested);
    QFETCH(int, visible);
    QFETCH(int, numbers);
    QFETCH(bool, adjusted);

    HoneycombGameSettings settings;
    settings.boardType = type;
    // Only boardType and boardSize are set. Every other field stays at its default while the four
    // counts are read.
    settings.boardSize = size;
    QCOMPARE(settings.requestedVisibleLetterCount(), requested);
    QCOMPARE(settings.visibleLetterCount(), visible);
    QCOMPARE(settings.numberCellCount(), numbers);
    QCOMPARE(settings.letterDistributionAdjusted(), adjusted);
}

void HoneycombGameSettingsTest::storeKeepsEachUsersSettings()
{
    HoneycombGameSettingsStore store(*m_preferences);
    // A user with nothing stored loads the defaults.
    QCOMPARE(awaitTask(store.load(userId)), HoneycombGameSettings());

    HoneycombGameSettings mine;
    mine.questionSource = u"my"_s;
    mine.selectedUnits = {u"الوحدة 3"_s};
    mine.boardType = HoneycombBoardType::englishLetters;
    mine.timeSeconds = 120;
    HoneycombGameSettings theirs;
    theirs.playMode = HoneycombPlayMode::individual;
    theirs.goldenCellCount = 0;
    // Each user is saved under their own key, so loading one user never returns the other's
    // record.
    awaitTask(store.save(userId, mine));
    awaitTask(store.save(otherUserId, theirs));

    QCOMPARE(awaitTask(store.load(userId)), mine);
    QCOMPARE(awaitTask(store.load(otherUserId)), theirs);
    // One JSON text per user, under the prefix and the id as given.
    QCOMPARE(m_preferences->value(u"honeycomb_game_settings_user_"_s + userId, QString()), QString::fromUtf8(mine.toJson()));
    // key joins the prefix and the id without trimming, so spaces in the id become part of the
    // key.
    QCOMPARE(HoneycombGameSettingsStore::key(u" padded "_s), u"honeycomb_game_settings_user_ padded "_s);

    // A later save replaces the whole record, and survives reopening the file.
    awaitTask(store.save(userId, theirs));
    // The old preferences store is destroyed before a new one opens the same file. The reopened
    // store therefore reads what was written to disk.
    m_preferences.reset();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    HoneycombGameSettingsStore reopened(*m_preferences);
    QCOMPARE(awaitTask(reopened.load(userId)), theirs);
    // Both users now hold theirs. The fields set only in mine, such as questionSource, are gone,
    // which shows the save replaced the record rather than merging into it.
    QCOMPARE(awaitTask(reopened.load(otherUserId)), theirs);
}

void HoneycombGameSettingsTest::storeReadsStoredTextLeniently()
{
    const QString key = HoneycombGameSettingsStore::key(userId);
    HoneycombGameSettingsStore store(*m_preferences);

    // The stored text follows the same key-by-key rules as fromJson. 90.0 and 6.0 are floating
    // values and keep their defaults, while the text "3" sets rounds to 3.
    m_preferences->setValue(key, u"{\"time_seconds\": 90.0, \"rounds\": \"3\", \"board_size\": 6.0}"_s);
    QCOMPARE(awaitTask(store.load(userId)), defaultsWith([](HoneycombGameSettings &s) { s.rounds = 3; }));

    // Text that is not JSON yields the defaults rather than a failed task.
    m_preferences->setValue(key, u"not json at all"_s);
    QCOMPARE(awaitTask(store.load(userId)), HoneycombGameSettings());

    // A value the preferences file holds as something other than one text.
    m_preferences->setValue(key, QStringList{u"{\"rounds\": 3"_s, u"\"board_size\": 6}"_s});
    // Joined with a comma, the two parts would form valid JSON, yet the load still yields the
    // defaults.
    QCOMPARE(awaitTask(store.load(userId)), HoneycombGameSettings());
}

void HoneycombGameSettingsTest::storeIgnoresABlankUserId()
{
    HoneycombGameSettingsStore store(*m_preferences);
    HoneycombGameSettings chosen;
    chosen.rounds = 5;
    // What an untrimmed blank id would find, were it read.
    m_preferences->setValue(HoneycombGameSettingsStore::key(u"  "_s), QString::fromUtf8(chosen.toJson()));

    // An empty id and a whitespace-only id are both ignored on save. No key is made for the empty
    // id, and the record seeded under the blank key is left unchanged.
    awaitTask(store.save(QString(), chosen));
    awaitTask(store.save(u"  "_s, HoneycombGameSettings()));
    QVERIFY(!m_preferences->contains(HoneycombGameSettingsStore::key(QString())));
    QCOMPARE(m_preferences->value(HoneycombGameSettingsStore::key(u"  "_s), QString()), QString::fromUtf8(chosen.toJson()));
    // Loading under a blank id yields the defaults and does not return the seeded record.
    QCOMPARE(awaitTask(store.load(u"  "_s)), HoneycombGameSettings());
    QCOMPARE(awaitTask(store.load(QString())), HoneycombGameSettings());
}

void HoneycombGameSettingsTest::storeReportsAFailedWrite()
{
    // A folder that cannot exist, because a file holds its name.
    QFile blocker(m_folder->filePath(u"blocker"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The ini path lies beneath a regular file, so the preferences file cannot be created there.
    PreferencesStore unwritable(m_folder->filePath(u"blocker/preferences.ini"_s));
    HoneycombGameSettingsStore store(unwritable);

    // The failed write surfaces as an AppError thrown when the save task is awaited.
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(store.save(userId, HoneycombGameSettings())));
    // A load after the failed save still returns the defaults rather than throwing.
    QCOMPARE(awaitTask(store.load(userId)), HoneycombGameSettings());
}

// The store answers from the event loop; a page that closes first takes its store along, and what the flow needs
// after the turn must not be read from the store then (AddressSanitizer reports it).
void HoneycombGameSettingsTest::storeGoneBeforeItsTurnStillAnswers()
{
    HoneycombGameSettings chosen;
    chosen.rounds = 5;
    m_preferences->setValue(HoneycombGameSettingsStore::key(userId), QString::fromUtf8(chosen.toJson()));

    // The store lives on the heap so it can be destroyed while both of its tasks are still
    // unawaited.
    auto store = std::make_unique<HoneycombGameSettingsStore>(*m_preferences);
    QCoro::Task<HoneycombGameSettings> loading = store->load(userId);
    HoneycombGameSettings saved;
    saved.timeSeconds = 90;
    QCoro::Task<> saving = store->save(otherUserId, saved);
    // Neither task has been awaited when the store is destroyed.
    store.reset();

    // Both tasks still complete. The load returns the record seeded before the store was made, and
    // the save still lands.
    QCOMPARE(awaitTask(std::move(loading)), chosen);
    awaitTask(std::move(saving));
    // A temporary store on the same preferences reads back what the orphaned save wrote.
    QCOMPARE(awaitTask(HoneycombGameSettingsStore(*m_preferences).load(otherUserId)), saved);
}

// The GUI-less main creates a QCoreApplication, which provides the event loop the store's tasks
// answer from.
QTEST_GUILESS_MAIN(HoneycombGameSettingsTest)
#include "honeycomb_game_settings_test.moc"
