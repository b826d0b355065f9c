// How long from starting the program until the first frame of the sign-in screen is painted (offscreen), against a
// bare Qt window started the same way in the same run. Each sample is a fresh process: the parent starts this program
// again as a child, which prints one line once its window's first frame is painted and exits; the parent times from
// starting the child to reading that line. Samples of the two kinds alternate and the medians are compared.
//
//   bench_startup [--samples N]
//
// The program's start uses a temporary preferences file and an in-memory credential store (this machine may have no
// desktop keyring), and the backend ./dev bench started. The last line is the ratio of the two medians.

#include "bench_size.h"

#include "app/app_services.h"
#include "app/app_startup.h"
#include "app/page_wiring.h"
#include "app/root_view.h"
#include "platform/async/timer_clock.h"
#include "platform/secure_store/in_memory_secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double goal = 1.5;
const char paintedLine[] = "painted";

void reportPainted()
{
    std::fputs(paintedLine, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// The bare window: a plain top-level widget that says when its first frame is done, by the same rule as the
// program's root view: the frame painted on exposure has been shown once control is back in the event loop (the
// update Qt queues for a widget it shows repaints the window a second time, which is not the first frame).
class BareWindow : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool handled = QWidget::event(event);
        if ((type == QEvent::Paint || type == QEvent::UpdateRequest) && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, &reportPainted);
        }
        return handled;
    }

private:
    bool m_painted = false;
};

int runBareChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    BareWindow window;
    window.setWindowTitle(u"زيلفورا"_s);
    window.resize(1366, 768);
    window.show();
    return application.exec();
}

QCoro::Task<> startProgram(AppStartup &startup, MultiWindowHost &host, QUrl url, QString key)
{
    AppStartup::WindowQuery currentWindow = [&host] { return host.currentWindow(); };
    QWidget *root = nullptr;
    try {
        QCoro::Task<QWidget *> starting = startup.run(std::move(currentWindow), std::move(url), std::move(key));
        root = co_await std::move(starting);
    } catch (const std::exception &error) {
        std::cerr << "start-up failed: " << error.what() << std::endl;
        QCoreApplication::exit(2);
        co_return;
    }
    auto *view = qobject_cast<RootView *>(root);
    if (!view) {
        QCoreApplication::exit(3);
        co_return;
    }
    QObject::connect(view, &RootView::firstFramePainted, view, [] { QTimer::singleShot(0, &reportPainted); });
    host.setMainWindow(view);
    view->resize(1366, 768);
    view->show();
}

int runProgramChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setApplicationName(u"Zelvora"_s);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    QTemporaryDir folder;
    AppServices services(folder.filePath(u"preferences.ini"_s), std::make_unique<InMemorySecureStore>());
    SystemTimerClock timerClock;
    AppStartup startup(services, timerClock, {});
    installSessionScreens(services);
    const QUrl url(qEnvironmentVariable("ZELVORA_TEST_URL"));
    const QString key = qEnvironmentVariable("ZELVORA_TEST_ANON_KEY");
    QTimer::singleShot(0, &application,
                       [&startup, &services, url, key] { startProgram(startup, services.windowHost(), url, key); });
    return application.exec();
}

// Milliseconds from starting the child to its "painted" line; negative when it failed.
double sample(const QString &program, const QString &kind)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    // The single benchmark program takes the benchmark's name first.
    child.start(program, {u"startup"_s, u"--child"_s, kind});
    if (!child.waitForStarted(10000))
        return -1;
    QByteArray output;
    while (!output.contains(paintedLine)) {
        if (!child.waitForReadyRead(30000))
            break;
        output += child.readAllStandardOutput();
    }
    const double elapsed = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(10000);
    return output.contains(paintedLine) ? elapsed : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return std::string(argv[2]) == "bare" ? runBareChild(argc, argv) : runProgramChild(argc, argv);

    QCoreApplication application(argc, argv);
    int samples = benchSize(9, 1);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype samplesAt = arguments.indexOf(u"--samples"_s);
    if (samplesAt >= 0 && samplesAt + 1 < arguments.size())
        samples = std::max(1, arguments.at(samplesAt + 1).toInt());
    if (qEnvironmentVariableIsEmpty("ZELVORA_TEST_URL"))
        std::cerr << "warning: ZELVORA_TEST_URL is not set; run through ./dev bench startup" << std::endl;

    const QString program = QCoreApplication::applicationFilePath();
    std::vector<double> bare;
    std::vector<double> ours;
    // One of each first, unmeasured: the first start of a program also loads its files into the page cache.
    sample(program, u"bare"_s);
    sample(program, u"program"_s);
    for (int index = 0; index < samples; ++index) {
        const double bareMs = sample(program, u"bare"_s);
        const double oursMs = sample(program, u"program"_s);
        if (bareMs < 0 || oursMs < 0) {
            std::cout << "figure startup: failed (goal " << goal << ")" << std::endl;
            return 1;
        }
        bare.push_back(bareMs);
        ours.push_back(oursMs);
    }
    const double bareMedian = median(bare);
    const double oursMedian = median(ours);
    std::cout << std::fixed << std::setprecision(1) << "bare window: " << bareMedian << " ms median of " << samples
              << std::endl;
    std::cout << "sign-in screen: " << oursMedian << " ms median of " << samples << std::endl;
    std::cout << std::setprecision(2) << "figure startup: " << oursMedian / bareMedian << " (goal " << goal << ")"
              << std::endl;
    return 0;
}
