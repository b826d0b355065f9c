// Each flow the coroutine check refuses in the presentation, and the allowed forms beside them.
#include "features/demo/presentation/demo_page.h"

namespace {

// A free coroutine over values holds no object.
QCoro::Task<> writeDemoFile(QString path)
{
    co_await saveText(path);
}

// A class of this file, no QObject either.
class ExportStep
{
public:
    QCoro::Task<> run();
};

} // namespace

QCoro::Task<> DemoPage::load()
{
    const QPointer<DemoPage> self(this);
    co_await m_repository.load();
}

QCoro::Task<> DemoPage::save()
{
    const QPointer self(this);
    co_await m_repository.save();
}

QCoro::Task<> DemoPage::remove()
{
    QPointer<DemoPage> page{this};
    co_await m_repository.remove();
}

QCoro::Task<> DemoPage::close()
{
    const QPointer<QWidget> window = this;
    co_await m_repository.flush();
}

QCoro::Task<> DemoPage::rename()
{
    const FlowGuard guard(this);
    // A pointer to a child, and one to this in a lambda that does not wait, guard nothing of this flow.
    const QPointer<QDialog> dialog(new QDialog(this));
    connect(dialog, &QDialog::finished, this, [this] { const QPointer<DemoPage> page(this); page->update(); });
    co_await m_repository.rename();
    if (!guard.alive())
        co_return;
}

void DemoPage::refresh()
{
    // Not a coroutine: a QPointer to this here outlives no wait.
    const QPointer<DemoPage> self(this);
    self->update();
}

// A namespace's function is no member.
QCoro::Task<> DemoExports::exportAll(QString folder)
{
    co_await writeDemoFile(folder);
}

QCoro::Task<> DemoExporter::write(QString path)
{
    co_await writeDemoFile(path);
}

QCoro::Task<> ExportStep::run()
{
    co_await writeDemoFile(u"demo.txt"_s);
}
