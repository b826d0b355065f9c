// The longest stall of the event loop while a teacher's 700 question cards open in their list on the local backend.
// The list is pushed onto a navigator in a shown 1366x768 window, as the program opens it, with the page transition's
// fade. A precise timer ticks every two milliseconds meanwhile and records the longest gap between the end of one tick
// and the start of the next: the longest time the window could not repaint. The measure runs from the push (the page's
// making included) until the fade has ended, every card's count is known, every tile is built and shows its count,
// and two more turns of the event loop have run its layout and paint. The figure is the longest gap over every run, in
// milliseconds (goal at most 100); each run's gap and open time are printed above it.
//
// Needs the backend environment that ./dev bench sets (as the tests do).

#include "bench_size.h"

#include "features/question_cards/data/question_card_row.h"
#include "features/question_cards/presentation/question_card_tile.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "platform/async/detach.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/fake_dialog_presenter.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "support/test_scope.h"
#include "support/test_user.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Asked when used, not at start-up: `zelvora_bench --small` chooses the small mode only once main() runs.
int cardCount()
{
    return benchSize(700, 5);
}

int entriesPerCard()
{
    return benchSize(12, 2);
}

int runs()
{
    return benchSize(5, 1);
}
constexpr std::chrono::milliseconds heartbeat{2};
constexpr std::chrono::seconds openDeadline{60};
constexpr double goal = 100;

struct Setting {
    std::unique_ptr<TestBackend> backend;
    TestUser teacher;
    std::unique_ptr<TestClient> session;
    TestScope scope = TestScope::unique();
    FakeDialogPresenter dialogs;
};

// A few hundred rows to a request: the backend refuses a larger body.
void insertInChunks(Setting &setting, const QString &table, const QJsonArray &rows)
{
    constexpr qsizetype chunk = 500;
    for (qsizetype start = 0; start < rows.size(); start += chunk) {
        QJsonArray part;
        for (qsizetype i = start; i < std::min(start + chunk, rows.size()); ++i)
            part.append(rows.at(i));
        awaitTask(setting.backend->service().insert(RestQuery(table), part));
    }
}

// The teacher's numbered cards of the active subject, written once by the service.
void seedCards(Setting &setting)
{
    const qint64 newest = 1'760'000'000'000'000;
    QJsonArray cards;
    QJsonArray entries;
    for (int i = 0; i < cardCount(); ++i) {
        QuestionCard card;
        card.id = u"card_stall_%1"_s.arg(i, 4, 10, QChar(u'0'));
        card.ownerId = setting.teacher.id;
        card.stage = setting.scope.stage;
        card.grade = setting.scope.grade;
        card.period = setting.scope.period;
        card.subject = setting.scope.subject;
        card.cardType = QuestionCardType::number;
        card.letter = QString::number(i % 12 + 1);
        card.targetValue = card.letter;
        card.units = {QString::number(i / 12 + 1)};
        card.title = u"بطاقة رقم %1 - الوحدة %2"_s.arg(card.letter, card.units.first());
        card.createdAt = PreciseDateTime::fromEpochMicroseconds(newest - qint64(i / 12) * 60'000'000);
        card.updatedAt = card.createdAt;
        cards.append(QuestionCardRow::cardToRow(card));
        for (int k = 0; k < entriesPerCard(); ++k) {
            QuestionCardEntry entry;
            entry.id = card.id + u"_entry_"_s + QString::number(k);
            entry.cardId = card.id;
            entry.questionId = u"q_stall_%1_%2"_s.arg(i).arg(k);
            entry.subject = card.subject;
            entry.answer = u"جواب"_s;
            entry.sortOrder = k + 1;
            entries.append(QuestionCardRow::entryToRow(entry));
        }
    }
    insertInChunks(setting, u"question_cards"_s, cards);
    insertInChunks(setting, u"question_card_entries"_s, entries);
}

bool everyCountKnown(QuestionCardsPageState &list)
{
    const QuestionCardsController &controller = list.controller();
    if (controller.isLoading() || controller.cards().size() != cardCount())
        return false;
    return std::ranges::all_of(controller.cards(), [&list](const QuestionCard &card) {
        return list.questionCount(card.id).status == CardQuestionCount::Status::known;
    });
}

// Every card has its tile, shown, saying its card's count.
bool everyTileShowsItsCount(const QuestionCardsPage &page)
{
    const QWidget *grid = page.findChild<QWidget *>(u"cardGrid"_s);
    if (!grid || !grid->isVisible())
        return false;
    const QList<QuestionCardTile *> tiles = grid->findChildren<QuestionCardTile *>(Qt::FindDirectChildrenOnly);
    const auto shown = [](const QuestionCardTile *tile) { return !tile->isHidden(); };
    if (std::ranges::count_if(tiles, shown) != cardCount())
        return false;
    const QString count = arabicCount(entriesPerCard(), ArabicNouns::question());
    return std::ranges::all_of(tiles, [&](const QuestionCardTile *tile) {
        if (tile->isHidden())
            return true; // one of an earlier list, on its way out
        const QWidget *chip = tile->findChild<QWidget *>(u"countChip"_s);
        const QLabel *text = chip ? chip->findChild<QLabel *>(u"chipText"_s) : nullptr;
        return text && text->text() == count;
    });
}

struct Open {
    double longestStallMs = 0;
    double openMs = 0;
};

// Pushes the list and keeps the heartbeat until it is open; nothing when it did not open in time.
std::optional<Open> openOnce(Setting &setting, Navigator &navigator)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 tickEnded = 0;
    qint64 longestGap = 0;
    qint64 openedAt = -1;
    int turnsAfterOpen = 0;
    QuestionCardsPage *page = nullptr;

    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(heartbeat);
    QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
        longestGap = std::max(longestGap, clock.nsecsElapsed() - tickEnded);
        if (openedAt >= 0) {
            if (++turnsAfterOpen >= 2)
                loop.quit();
        } else if (!navigator.fadingPicture() && everyCountKnown(page->state()) && everyTileShowsItsCount(*page)) {
            openedAt = clock.nsecsElapsed();
        }
        // The heartbeat's own look is not the page's: the next gap starts after it.
        tickEnded = clock.nsecsElapsed();
    });
    QTimer::singleShot(openDeadline, &loop, [&loop] { loop.exit(1); });
    beat.start();

    tickEnded = clock.nsecsElapsed();
    page = new QuestionCardsPage(QuestionCardPagesServices{setting.session->client(), setting.dialogs, {}});
    detach(&navigator, navigator.push(page));
    const bool opened = loop.exec() == 0;
    beat.stop();

    // Back to the first page, its fade ended and the list deleted, outside the measure.
    navigator.pop();
    QEventLoop settle;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
        if (!navigator.fadingPicture())
            settle.quit();
    });
    poll.start(10);
    settle.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!opened)
        return std::nullopt;
    return Open{double(longestGap) / 1e6, double(openedAt) / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    Setting setting;
    setting.backend = TestBackend::fromEnvironment();
    if (!setting.backend) {
        std::cerr << TestBackend::notStarted << std::endl;
        std::cout << "figure question_cards_stall: unmeasured (goal 100)" << std::endl;
        return 0;
    }
    setting.teacher = awaitTask(setting.backend->createUser());
    awaitTask(setting.backend->chooseActiveSubject(setting.teacher.id, setting.scope));
    setting.session = awaitTask(setting.backend->signIn(setting.teacher));
    seedCards(setting);

    // The window as the program has it: a stack of pages with the standard fade, a first page under the list.
    SystemTimerClock timerClock;
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *stack = new QStackedWidget(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    auto *navigator = new Navigator(stack);
    navigator->setClock(&timerClock);
    detach(navigator, navigator->push(new QLabel(u"الصفحة الرئيسية"_s)));
    window.resize(1366, 768);
    window.show();
    QCoreApplication::processEvents();

    double worst = 0;
    for (int run = 0; run < runs(); ++run) {
        const std::optional<Open> open = openOnce(setting, *navigator);
        if (!open) {
            std::cout << "the list of " << cardCount() << " cards did not open within " << openDeadline.count() << " s"
                      << std::endl;
            std::cout << "figure question_cards_stall: unmeasured (goal 100)" << std::endl;
            return 0;
        }
        std::cout << "run " << run + 1 << ": " << cardCount() << " cards open in " << std::fixed << std::setprecision(0)
                  << open->openMs << " ms, longest stall " << std::setprecision(1) << open->longestStallMs << " ms"
                  << std::endl;
        worst = std::max(worst, open->longestStallMs);
    }
    std::cout << "figure question_cards_stall: " << std::fixed << std::setprecision(1) << worst << " (goal "
              << std::setprecision(0) << goal << ")" << std::endl;
    return 0;
}
