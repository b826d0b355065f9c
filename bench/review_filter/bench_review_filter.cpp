// One keystroke in the review queue's search with 2,000 loaded reports: the review panel (1100 by 700 pixels, about
// what a 1366 by 768 window leaves it) filters, updates its counters, count text and list, and paints; against a bare
// QLineEdit whose keystroke hides the non-matching items of a QListWidget holding the same 2,000 question texts, of
// the same size, painted the same way. Both type the same keys, one per run. The last line gives ours over the bare
// list.

#include "bench_figures.h"
#include "bench_size.h"

#include "features/moderation/presentation/question_review_panel.h"
#include "features/moderation/presentation/review_card_list.h"
#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// 2,000 reports in the full run; the smaller count is used when benchSize picks the small mode.
const int reportCount = benchSize(2000, 20);
// Both benchmarks use the same host size, so their paints cover the same area.
const QSize panelSize(1100, 700);
// runBenchmarks fills this map, keyed by benchmark name; main reads the two entries and divides
// them.
std::map<std::string, double> secondsPerRun;

// Typing a search and taking it back, one key at a time.
const QStringList keystrokes{u"ا"_s,       u"ال"_s,    u"الم"_s,  u"الما"_s, u"الماء"_s, u"الماء 1"_s, u"الماء 12"_s,
                             u"الماء 1"_s, u"الماء"_s, u"الما"_s, u"الم"_s,  u"ال"_s,    u"ا"_s,       QString()};

// Statuses and subjects cycle with i modulo 4. For example, i = 5 gives "awaiting_review" and the
// second subject. So a quarter of the reports, 500 of 2,000, take the branch that adds a proposal.
QList<QuestionReport> loadedReports()
{
    const QStringList statuses{u"reported"_s, u"awaiting_review"_s, u"needs_changes"_s, u"resolved"_s};
    const QStringList subjects{u"العلوم"_s, u"الرياضيات"_s, u"اللغة العربية"_s, u"الدراسات الاجتماعية"_s};
    QList<QuestionReport> reports;
    reports.reserve(reportCount);
    for (int i = 0; i < reportCount; ++i) {
        QuestionReport report;
        report.id = u"report_"_s + QString::number(i);
        report.ownerId = u"owner"_s;
        // Odd indices get "wrong_answer" and even ones "wording".
        report.reason = i % 2 ? u"wrong_answer"_s : u"wording"_s;
        report.details = u"الإجابة المعتمدة لا تطابق الكتاب"_s;
        report.status = statuses.at(i % statuses.size());
        report.stage = u"المرحلة المتوسطة"_s;
        report.grade = u"الصف الثاني"_s;
        report.period = u"الفصل الأول"_s;
        report.subject = subjects.at(i % subjects.size());
        report.originalSnapshot = QJsonObject{
            {u"text"_s, u"كيف يصل الماء إلى أوراق النبات؟ سؤال رقم "_s + QString::number(i)},
            {u"options"_s, QJsonArray{QJsonObject{{u"text"_s, u"الجذر"_s}}, QJsonObject{{u"text"_s, u"الساق"_s}}}},
            {u"correct"_s, u"الساق"_s}};
        // Only reports awaiting review carry a proposed snapshot: a copy of the original with
        // "correct" replaced.
        if (report.status == u"awaiting_review"_s) {
            QJsonObject proposal = report.originalSnapshot;
            proposal.insert(u"correct"_s, u"الجذر"_s);
            report.proposedSnapshot = proposal;
        }
        reports.append(report);
    }
    return reports;
}

// The bare list's items are each report's questionText(), one per report, in the same order as the
// reports.
QStringList questionTexts(const QList<QuestionReport> &reports)
{
    QStringList texts;
    texts.reserve(reports.size());
    for (const QuestionReport &report : reports)
        texts.append(report.questionText());
    return texts;
}

// No dialog opens while typing.
class NoDialogs : public DialogPresenter
{
public:
    // Any confirmation resolves at once as declined and any dialog as 0, so nothing waits on a
    // window while typing.
    QCoro::Task<bool> confirm(QWidget *, QString, QString, QString, QString, AppButtonTone) override { co_return false; }
    QCoro::Task<int> open(QDialog *) override { co_return 0; }
};

// Posted events go first (deferred layouts and updates), then processEvents handles what they
// queued. Each grab then paints a widget whose filtering has finished.
void settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void BM_ReviewPanelKeystroke(benchmark::State &state)
{
    InMemorySecureStore store;
    BackendClient backend(store); // never opened: the queue is put in below, over the panel's own first load
    NoDialogs dialogs;
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    host.resize(panelSize);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QuestionReviewPanel(ModerationPagesServices{backend, dialogs}, {true, false, false, u"me"_s});
    layout->addWidget(panel);
    host.show();
    // The status filter is set to "all" before the reports arrive, so the list is not narrowed to
    // one status.
    panel->controller().setStatusFilter(u"all"_s);
    panel->controller().setReports(loadedReports());
    // Keystrokes go into the panel's own search field, found by its object name.
    auto *search = panel->findChild<QLineEdit *>(u"searchField"_s);
    settle();
    // Taken after the first settle, this is the card count before any typing. It is reported
    // beside the count after the last key.
    const qsizetype cardsBefore = panel->cardList().cards().size();

    qsizetype key = 0;
    for (auto _ : state) {
        // Each run types one entry, cycling through the 14 keystrokes; the empty one at the end
        // clears the search before the cycle restarts.
        search->setText(keystrokes.at(key++ % keystrokes.size()));
        settle();
        // grab() paints the host into a pixmap. DoNotOptimize on its cache key keeps that paint in
        // the timed work.
        const QPixmap painted = host.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["cards_made"] = double(panel->cardList().cards().size());
    state.counters["cards_at_start"] = double(cardsBefore);
}

void BM_BareListKeystroke(benchmark::State &state)
{
    const QStringList texts = questionTexts(loadedReports());
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    host.resize(panelSize);
    auto *layout = new QVBoxLayout(&host);
    auto *search = new QLineEdit;
    auto *list = new QListWidget;
    // The items are added before show() and outside the timed loop, so only filtering and painting
    // are measured.
    list->addItems(texts);
    layout->addWidget(search);
    layout->addWidget(list, 1);
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString &text) {
        // An empty or all-space search shows every item. Otherwise each item whose lowercased text
        // lacks the lowercased, trimmed search is hidden.
        const QString wanted = text.trimmed().toLower();
        // Every keystroke visits all items, not only those that changed.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!wanted.isEmpty() && !list->item(i)->text().toLower().contains(wanted));
    });
    host.show();
    settle();

    qsizetype key = 0;
    for (auto _ : state) {
        search->setText(keystrokes.at(key++ % keystrokes.size()));
        settle();
        const QPixmap painted = host.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    // No iteration count is set here, so the library chooses how many keystrokes each benchmark
    // runs.
    benchmark::RegisterBenchmark("BM_ReviewPanelKeystroke", BM_ReviewPanelKeystroke)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareListKeystroke", BM_BareListKeystroke)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    // Registration is handed over before QApplication exists; runBenchmarks later runs what was
    // registered.
    prepareBenchmarks(argc, argv, registerBenchmarks);
    QApplication application(argc, argv);

    // A failed run exits with 1, so no figure is printed.
    if (!runBenchmarks(argc, argv, secondsPerRun))
        return 1;

    // No Iterations() was set, so the results are found under the bare names.
    const auto ours = secondsPerRun.find("BM_ReviewPanelKeystroke");
    const auto bare = secondsPerRun.find("BM_BareListKeystroke");
    // A missing result or a zero bare time would leave no meaningful ratio, so the figure is
    // reported as unmeasured.
    if (ours == secondsPerRun.end() || bare == secondsPerRun.end() || bare->second <= 0) {
        std::cout << "figure review_filter: unmeasured (goal 3)" << std::endl;
        return 0;
    }
    std::cout << "ours " << std::setprecision(3) << ours->second * 1e3 << " ms, bare list " << bare->second * 1e3
              << " ms" << std::endl;
    // The figure is ours over bare. For example, 0.012 s over 0.004 s prints 3, right at the goal.
    std::cout << "figure review_filter: " << std::setprecision(3) << ours->second / bare->second << " (goal 3)"
              << std::endl;
    return 0;
}
