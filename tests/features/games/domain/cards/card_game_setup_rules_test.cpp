/*
 * Checks that CardGameSetupRules::durationLabel turns a number of seconds into the exact Arabic
 * label given in each data row, with one row per duration.
 */
#include "features/games/domain/cards/card_game_setup_rules.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class CardGameSetupRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesDurations_data();
    void namesDurations();
};

void CardGameSetupRulesTest::namesDurations_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");

    // Rows 15 and 45 expect the digits followed by one fixed word, 60, 90 and 120 expect labels
    // with no digits at all, and 180 expects digits with a different word.
    QTest::newRow("15") << 15 << u"15 ثانية"_s;
    QTest::newRow("45") << 45 << u"45 ثانية"_s;
    QTest::newRow("60") << 60 << u"دقيقة"_s;
    QTest::newRow("90") << 90 << u"دقيقة ونصف"_s;
    QTest::newRow("120") << 120 << u"دقيقتان"_s;
    QTest::newRow("180") << 180 << u"3 دقائق"_s;
}

void CardGameSetupRulesTest::namesDurations()
{
    QFETCH(int, seconds);
    QFETCH(QString, label);

    QCOMPARE(CardGameSetupRules::durationLabel(seconds), label);
}

QTEST_GUILESS_MAIN(CardGameSetupRulesTest)
#include "card_game_setup_rules_test.moc"
