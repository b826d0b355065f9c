/*
 * Checks how card game settings are read from and written to their stored JSON text, and how a
 * per-user store keeps them in preferences. The first group of tests feeds
 * CardGameSettings::fromJson single keys, unreadable texts and a full write. The second group
 * drives CardGameSettingsStore over a PreferencesStore backed by an ini file in a fresh temporary
 * folder, awaiting each save and each load. init builds the folder and the preferences before
 * every test.
 */
#include "features/games/data/cards/card_game_settings_store.h"
#include "features/games/domain/cards/card_game_settings.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString userId = u"8a0c1f00-0000-4000-8000-000000000001"_s;
const QString otherUserId = u"8a0c1f00-0000-4000-8000-000000000002"_s;

// Starts from default-built settings and applies one change, so each expected row states only how
// it differs from the defaults.
CardGameSettings defaultsWith(const std::function<void(CardGameSettings &)> &change)
{
    CardGameSettings settings;
    change(settings);
    return settings;
}

} // namespace

class CardGameSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsEachStoredKeyOnItsOwn_data();
    void readsEachStoredKeyOnItsOwn();
    void unreadableStoredTextGivesTheDefaults_data();
    void unreadableStoredTextGivesTheDefaults();
    void writesTheSevenKeysInOrder();

    void storeKeepsEachUsersSettingsUnderTheUntrimmedId();
    void storeReadsStoredTextLeniently();
    void storeIgnoresABlankUserId_data();
    void storeIgnoresABlankUserId();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
};

void CardGameSettingsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

void CardGameSettingsTest::cleanup()
{
    // The preferences are released before the folder that holds their file is removed.
    m_preferences.reset();
    m_folder.reset();
}

void CardGameSettingsTest::readsEachStoredKeyOnItsOwn_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<CardGameSettings>("read");

    using S = CardGameSettings;
    QTest::newRow("empty record") << "{}"_ba << S();
    // Selected units come back sorted, so the stored ["2","1"] reads as {"1","2"}.
    QTest::newRow("every key")
        << R"({"question_source":"my","selected_units":["2","1"],"play_mode":"sequential","answer_time_seconds":15,
        "sequential_question_count":30,"sequential_round_time_seconds":180,"show_options_initially":true})"_ba
        << defaultsWith([](S &s) {
               s.questionSource = u"my"_s;
               s.selectedUnits = {u"1"_s, u"2"_s};
               s.playMode = CardGamePlayMode::sequential;
               s.answerTimeSeconds = 15;
               s.sequentialQuestionCount = 30;
               s.sequentialRoundTimeSeconds = 180;
               s.showOptionsInitially = true;
           });
    // The mode is read exactly: teams maps to sequential. Another letter case, surrounding blanks
    // or a number keep the individual default.
    QTest::newRow("mode/teams alone is sequential")
        << R"({"play_mode":"teams"})"_ba << defaultsWith([](S &s) { s.playMode = CardGamePlayMode::sequential; });
    QTest::newRow("mode/capital S") << R"({"play_mode":"Sequential"})"_ba << S();
    QTest::newRow("mode/blanks around") << R"({"play_mode":" sequential "})"_ba << S();
    QTest::newRow("mode/number") << R"({"play_mode":1})"_ba << S();
    // Answer time accepts an integer or its text, but only among offered values. The value 50 is
    // rejected, and so are the real 45.0 and a flag; each keeps the 60-second default.
    QTest::newRow("time/text 45") << R"({"answer_time_seconds":"45"})"_ba
                                  << defaultsWith([](S &s) { s.answerTimeSeconds = 45; });
    QTest::newRow("time/50 not offered") << R"({"answer_time_seconds":50})"_ba << S();
    QTest::newRow("time/real 45.0") << R"({"answer_time_seconds":45.0})"_ba << S();
    QTest::newRow("time/flag true") << R"({"answer_time_seconds":true})"_ba << S();
    // The question count text is trimmed before it is read. The value 7 is not an offered count,
    // so the default of 10 stays.
    QTest::newRow("count/text 20") << R"({"sequential_question_count":" 20 "})"_ba
                                   << defaultsWith([](S &s) { s.sequentialQuestionCount = 20; });
    QTest::newRow("count/7 not offered") << R"({"sequential_question_count":7})"_ba << S();
    QTest::newRow("round/45") << R"({"sequential_round_time_seconds":45})"_ba
                              << defaultsWith([](S &s) { s.sequentialRoundTimeSeconds = 45; });
    // Round times are checked against their own offered set. The value 15 is valid as an answer
    // time but not as a round time, so the 60-second default stays.
    QTest::newRow("round/answer time 15 is not a round time") << R"({"sequential_round_time_seconds":15})"_ba << S();
    // A source is trimmed, and the older name is mapped to my_fav. An empty or blank source keeps
    // bank, and an unknown code is kept as it is.
    QTest::newRow("source/older name with blanks")
        << R"({"question_source":" myAndFavorites "})"_ba << defaultsWith([](S &s) { s.questionSource = u"my_fav"_s; });
    QTest::newRow("source/empty") << R"({"question_source":""})"_ba << S();
    QTest::newRow("source/blank") << R"({"question_source":"   "})"_ba << S();
    QTest::newRow("source/no source has it")
        << R"({"question_source":"src_gone"})"_ba << defaultsWith([](S &s) { s.questionSource = u"src_gone"_s; });
    // Units are trimmed, blanks are dropped, repeats are kept once and numbers are taken as their
    // text, then the list is sorted by UTF-16 code unit. So [" B","A","","A",3] gives 3, A, B.
    QTest::newRow("units/trimmed, once, code-unit order")
        << R"({"selected_units":[" B","A","","A",3]})"_ba << defaultsWith([](S &s) {
               s.selectedUnits = {u"3"_s, u"A"_s, u"B"_s};
           });
    // Code-unit order puts digits before Latin letters and Arabic after both. It compares text, so
    // 10 comes before 2.
    QTest::newRow("units/arabic after latin and digits")
        << R"({"selected_units":["الوحدة الثانية","الوحدة الأولى","10","2"]})"_ba << defaultsWith([](S &s) {
               s.selectedUnits = {u"10"_s, u"2"_s, u"الوحدة الأولى"_s, u"الوحدة الثانية"_s};
           });
    // A lone text is not taken as a one-unit list, so no units are selected.
    QTest::newRow("units/a text, not a list") << R"({"selected_units":"A"})"_ba << S();
    // Show options is turned on by a text true in any case, by the text 1 or by the integer 1. The
    // values 0, yes and the real 1.0 leave it off.
    QTest::newRow("options/TRUE") << R"({"show_options_initially":"TRUE"})"_ba
                                  << defaultsWith([](S &s) { s.showOptionsInitially = true; });
    QTest::newRow("options/text 1") << R"({"show_options_initially":"1"})"_ba
                                    << defaultsWith([](S &s) { s.showOptionsInitially = true; });
    QTest::newRow("options/number 1") << R"({"show_options_initially":1})"_ba
                                      << defaultsWith([](S &s) { s.showOptionsInitially = true; });
    QTest::newRow("options/number 0") << R"({"show_options_initially":0})"_ba << S();
    QTest::newRow("options/yes") << R"({"show_options_initially":"yes"})"_ba << S();
    QTest::newRow("options/real 1.0") << R"({"show_options_initially":1.0})"_ba << S();
    // Each key falls back on its own, so wrong JSON types in all seven keys give exactly the
    // defaults.
    QTest::newRow("garbage in every key")
        << R"({"question_source":{"a":1},"selected_units":{"0":"x"},"play_mode":null,"answer_time_seconds":[60],
        "sequential_question_count":{"n":5},"sequential_round_time_seconds":"1e2","show_options_initially":[true]})"_ba
        << S();
    // Unknown keys are skipped without disturbing the known ones.
    QTest::newRow("unknown keys ignored")
        << R"({"rounds":5,"answer_time_seconds":120})"_ba << defaultsWith([](S &s) { s.answerTimeSeconds = 120; });
}

void CardGameSettingsTest::readsEachStoredKeyOnItsOwn()
{
    QFETCH(QByteArray, stored);
    QFETCH(CardGameSettings, read);

    // Compared as their stored form, so that a failure shows both.
    QCOMPARE(CardGameSettings::fromJson(stored).toJson(), read.toJson());
    QCOMPARE(CardGameSettings::fromJson(stored), read);
}

void CardGameSettingsTest::unreadableStoredTextGivesTheDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");

    // Texts that are not one JSON object read as the defaults instead of failing. These are an
    // empty text, a blank text, a non-JSON text, a list, a string holding an object and a record
    // cut off.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << " \n\t "_ba;
    QTest::newRow("not json") << "answer_time_seconds=45"_ba;
    QTest::newRow("a list") << R"([{"answer_time_seconds":45}])"_ba;
    QTest::newRow("a text") << R"("{\"answer_time_seconds\":45}")"_ba;
    QTest::newRow("cut short") << R"({"answer_time_seconds":45,"play_mode":)"_ba;
}

void CardGameSettingsTest::unreadableStoredTextGivesTheDefaults()
{
    QFETCH(QByteArray, stored);

    QCOMPARE(CardGameSettings::fromJson(stored), CardGameSettings());
}

void CardGameSettingsTest::writesTheSevenKeysInOrder()
{
    // Defaults are written compactly, with the seven keys in a fixed order: bank, no units,
    // individual, 60-second answers, 10 questions, 60-second rounds and options hidden.
    QCOMPARE(CardGameSettings().toJson(),
             R"({"question_source":"bank","selected_units":[],"play_mode":"individual","answer_time_seconds":60,)"
             R"("sequential_question_count":10,"sequential_round_time_seconds":60,"show_options_initially":false})"_ba);

    CardGameSettings chosen;
    chosen.questionSource = u"src_science"_s;
    // Units are written in the list's order. Both units here are already in code-unit order, so
    // reading the text back gives an equal value.
    chosen.selectedUnits = {u"1"_s, u"الوحدة الأولى"_s};
    chosen.playMode = CardGamePlayMode::sequential;
    chosen.answerTimeSeconds = 90;
    chosen.sequentialQuestionCount = 5;
    chosen.sequentialRoundTimeSeconds = 120;
    chosen.showOptionsInitially = true;
    const QByteArray json = chosen.toJson();
    QCOMPARE(json,
             R"({"question_source":"src_science","selected_units":["1","الوحدة الأولى"],"play_mode":"sequential",)"
             R"("answer_time_seconds":90,"sequential_question_count":5,"sequential_round_time_seconds":120,)"
             R"("show_options_initially":true})"_ba);
    // Reading the written text back must give the same settings, which ties the writer to the
    // values the reader accepts.
    QCOMPARE(CardGameSettings::fromJson(json), chosen);
}

void CardGameSettingsTest::storeKeepsEachUsersSettingsUnderTheUntrimmedId()
{
    CardGameSettingsStore store(*m_preferences);
    CardGameSettings mine;
    mine.questionSource = u"my_fav"_s;
    mine.selectedUnits = {u"الوحدة الأولى"_s};
    mine.playMode = CardGamePlayMode::sequential;
    mine.sequentialQuestionCount = 20;
    CardGameSettings padded;
    padded.answerTimeSeconds = 15;

    awaitTask(store.save(userId, mine));
    // The second user's id is saved with a leading space, to show that the store keys settings by
    // the id as given.
    awaitTask(store.save(u' ' + otherUserId, padded));

    // The key is a fixed prefix followed by the untrimmed id, so the padded id and the bare id
    // name different entries.
    QCOMPARE(CardGameSettingsStore::key(u' ' + otherUserId), u"card_game_settings_user_ "_s + otherUserId);
    QVERIFY(m_preferences->contains(u"card_game_settings_user_"_s + userId));
    QCOMPARE(awaitTask(store.load(userId)), mine);
    QCOMPARE(awaitTask(store.load(u' ' + otherUserId)), padded);
    // Nothing was saved under the bare id, so loading it gives the defaults.
    QCOMPARE(awaitTask(store.load(otherUserId)), CardGameSettings());
}

void CardGameSettingsTest::storeReadsStoredTextLeniently()
{
    CardGameSettingsStore store(*m_preferences);
    const QString key = CardGameSettingsStore::key(userId);

    // Text written straight into preferences goes through the same lenient read, so a list and a
    // non-JSON text both give the defaults.
    m_preferences->setValue<QString>(key, uR"([{"play_mode":"sequential"}])"_s);
    QCOMPARE(awaitTask(store.load(userId)), CardGameSettings());
    m_preferences->setValue<QString>(key, u"not json at all"_s);
    QCOMPARE(awaitTask(store.load(userId)), CardGameSettings());
    // In one record, teams still maps to sequential while the real 45.0 is dropped, so only the
    // mode differs from the defaults.
    m_preferences->setValue<QString>(key, uR"({"play_mode":"teams","answer_time_seconds":45.0})"_s);
    QCOMPARE(awaitTask(store.load(userId)),
             defaultsWith([](CardGameSettings &s) { s.playMode = CardGamePlayMode::sequential; }));
}

void CardGameSettingsTest::storeIgnoresABlankUserId_data()
{
    QTest::addColumn<QString>("blankId");

    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << u"   "_s;
}

void CardGameSettingsTest::storeIgnoresABlankUserId()
{
    QFETCH(QString, blankId);
    CardGameSettingsStore store(*m_preferences);
    const QString key = CardGameSettingsStore::key(blankId);
    // A value is planted under the key a blank id would use, to show that load does not read it.
    m_preferences->setValue<QString>(key, uR"({"answer_time_seconds":15})"_s);

    QCOMPARE(awaitTask(store.load(blankId)), CardGameSettings()); // nothing read

    // The planted value is removed first, so the check below reflects only whether save wrote
    // anything.
    m_preferences->remove(key);
    // Saving under a blank id must write no key at all.
    awaitTask(store.save(blankId, defaultsWith([](CardGameSettings &s) { s.answerTimeSeconds = 30; })));
    QVERIFY(!m_preferences->contains(key));
}

QTEST_GUILESS_MAIN(CardGameSettingsTest)
#include "card_game_settings_test.moc"
