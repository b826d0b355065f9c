// A teacher's list of 200 question cards of 12 entries each (as full numbered cards hold) opened through a local proxy
// that adds 50 ms to each request (a slow link), next to one small read through the same proxy:
//
//   - the page as the teacher sees it: from its making until every card's count of questions is known, the tiles on
//     screen show theirs and the page has painted (BM_OpenPage); the figure is its time over the one round trip (goal
//     at most 6). The tiles below the fold, built in the turns that follow, are not waited for;
//   - the list's reads alone: from the start of its load until every card's count is known (BM_OpenList), printed
//     beside the figure, so that the time the reads take and the time the screen takes can be told apart.
//
// Needs the backend environment that ./dev bench sets (as the tests do).

#include "bench_figures.h"
#include "bench_size.h"
#include "bench_slow_link.h"

#include "features/question_cards/data/question_card_row.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "features/question_cards/presentation/question_card_tile.h"
#include "platform/backend/backend_client.h"
#include "platform/text/arabic_count.h"
#include "support/fake_dialog_presenter.h"
#include "support/holding_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "support/test_scope.h"
#include "support/test_user.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QRegion>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const int cardCount = benchSize(200, 5);
const int entriesPerCard = benchSize(12, 2);
const int runsOfEach = benchSize(8, 1);
constexpr std::chrono::milliseconds addedLatency{50};
constexpr std::chrono::seconds openDeadline{60};
std::map<std::string, double> secondsPerRun;

struct Setting : SlowLinkTeacher {
    FakeDialogPresenter dialogs;
};

Setting *setting = nullptr;

// The teacher's numbered cards of the active subject, written once by the service.
void seedCards()
{
    const qint64 newest = 1'760'000'000'000'000;
    QJsonArray cards;
    QJsonArray entries;
    for (int i = 0; i < cardCount; ++i) {
        QuestionCard card;
        card.id = u"card_bench_%1"_s.arg(i, 3, 10, QChar(u'0'));
        card.ownerId = setting->teacher.id;
        card.stage = setting->scope.stage;
        card.grade = setting->scope.grade;
        card.period = setting->scope.period;
        card.subject = setting->scope.subject;
        card.cardType = QuestionCardType::number;
        card.letter = QString::number(i % 12 + 1);
        card.targetValue = card.letter;
        card.units = {QString::number(i / 12 + 1)};
        card.title = u"بطاقة رقم %1 - الوحدة %2"_s.arg(card.letter, card.units.first());
        card.createdAt = PreciseDateTime::fromEpochMicroseconds(newest - qint64(i / 12) * 60'000'000);
        card.updatedAt = card.createdAt;
        cards.append(QuestionCardRow::cardToRow(card));
        for (int k = 0; k < entriesPerCard; ++k) {
            QuestionCardEntry entry;
            entry.id = card.id + u"_entry_"_s + QString::number(k);
            entry.cardId = card.id;
            entry.questionId = u"q_bench_%1_%2"_s.arg(i).arg(k);
            entry.subject = card.subject;
            entry.answer = u"جواب"_s;
            entry.sortOrder = k + 1;
            entries.append(QuestionCardRow::entryToRow(entry));
        }
    }
    awaitTask(setting->backend->service().insert(RestQuery(u"question_cards"_s), cards));
    awaitTask(setting->backend->service().insert(RestQuery(u"question_card_entries"_s), entries));
}

bool everyCountKnown(QuestionCardsPageState &list)
{
    const QuestionCardsController &controller = list.controller();
    if (controller.isLoading() || controller.cards().size() != cardCount)
        return false;
    for (const QuestionCard &card : controller.cards()) {
        if (list.questionCount(card.id).status != CardQuestionCount::Status::known)
            return false;
    }
    return true;
}

// The first screenful as the teacher sees it: every tile on screen says its card's count (not that it is being read),
// and the tiles reach below the fold, or all of them are there. The tiles further down are built in the turns of the
// event loop that follow, where the teacher does not see them.
bool tilesInViewShowTheirCounts(const QuestionCardsPage &page)
{
    const QString shown = arabicCount(entriesPerCard, ArabicNouns::question());
    int tilesBuilt = 0;
    bool reachesBelowTheFold = false;
    for (const QuestionCardTile *tile : page.findChildren<QuestionCardTile *>()) {
        if (tile->isHidden())
            continue; // one of an earlier list, on its way out
        ++tilesBuilt;
        const QRegion inView = tile->visibleRegion();
        if (inView != QRegion(tile->rect()))
            reachesBelowTheFold = true;
        if (inView.isEmpty())
            continue;
        const QWidget *chip = tile->findChild<QWidget *>(u"countChip"_s);
        const QLabel *text = chip ? chip->findChild<QLabel *>(u"chipText"_s) : nullptr;
        if (!text || text->text() != shown)
            return false;
    }
    return tilesBuilt == cardCount || (tilesBuilt > 0 && reachesBelowTheFold);
}

void BM_OpenList(benchmark::State &state)
{
    if (!setting) {
        state.SkipWithError("no backend");
        return;
    }
    for (auto _ : state) {
        QuestionCardsPageState list(setting->session->client());
        awaitTask(list.load());
        if (!everyCountKnown(list)) {
            state.SkipWithError("the list did not read every card's count");
            return;
        }
    }
}

void BM_OpenPage(benchmark::State &state)
{
    if (!setting) {
        state.SkipWithError("no backend");
        return;
    }
    for (auto _ : state) {
        auto page = std::make_unique<QuestionCardsPage>(
            QuestionCardPagesServices{setting->session->client(), setting->dialogs, {}});
        page->resize(1366, 768);
        page->show();
        QEventLoop loop;
        // The page's own handler runs first: the tiles have taken the change when this one looks.
        QObject::connect(&page->state(), &QuestionCardsPageState::changed, &loop, [&loop, &page] {
            if (everyCountKnown(page->state()) && tilesInViewShowTheirCounts(*page))
                loop.quit();
        });
        QTimer::singleShot(openDeadline, &loop, [&loop] { loop.exit(1); });
        const bool shown = loop.exec() == 0;
        // What the last change asked for: its layout, then the paint of what is on screen.
        QCoreApplication::sendPostedEvents();

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the page did not show every card's count");
            return;
        }
        page.reset();
        state.ResumeTiming();
    }
}

void BM_OneRequest(benchmark::State &state)
{
    if (!setting) {
        state.SkipWithError("no backend");
        return;
    }
    for (auto _ : state) {
        RestQuery query(u"question_cards"_s);
        query.select(u"id"_s).eq(u"id"_s, u"card_bench_000"_s);
        const QJsonArray rows = awaitTask(setting->session->client().select(std::move(query)));
        if (rows.size() != 1) {
            state.SkipWithError("the one read found no card");
            return;
        }
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_OpenList", BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(runsOfEach);
    benchmark::RegisterBenchmark("BM_OpenPage", BM_OpenPage)->Unit(benchmark::kMillisecond)->Iterations(runsOfEach);
    benchmark::RegisterBenchmark("BM_OneRequest", BM_OneRequest)->Unit(benchmark::kMillisecond)->Iterations(runsOfEach);
}

} // namespace

int main(int argc, char **argv)
{
    prepareBenchmarks(argc, argv, registerBenchmarks);
    QApplication application(argc, argv);

    Setting prepared;
    if (prepared.start(addedLatency)) {
        setting = &prepared;
        seedCards();
    }

    if (!runBenchmarks(argc, argv, secondsPerRun))
        return 1;

    const std::string runs = "/iterations:" + std::to_string(runsOfEach);
    const auto open = secondsPerRun.find("BM_OpenList" + runs);
    const auto page = secondsPerRun.find("BM_OpenPage" + runs);
    const auto request = secondsPerRun.find("BM_OneRequest" + runs);
    if (open == secondsPerRun.end() || page == secondsPerRun.end() || request == secondsPerRun.end()
        || request->second <= 0) {
        std::cout << "figure question_cards_open: unmeasured (goal 6)" << std::endl;
        return 0;
    }
    std::cout << cardCount << " cards of " << entriesPerCard << " entries: the page shown with every count "
              << std::setprecision(3) << page->second * 1e3 << " ms, of which the list's reads " << open->second * 1e3
              << " ms (" << open->second / request->second << " round trips); one request " << request->second * 1e3
              << " ms" << std::endl;
    std::cout << "figure question_cards_open: " << std::setprecision(3) << page->second / request->second << " (goal 6)"
              << std::endl;
    return 0;
}
