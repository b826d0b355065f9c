#pragma once

#include "core/auth/auth_diagnostic_snapshot.h"
#include "core/auth/auth_service_probe_result.h"

#include <QDialog>

class QLabel;

// "فحص الاتصال والحساب": the probe's verdict next to the stored diagnostics, selectable and copyable so that a
// teacher can pass it on to support. A card over a dimmed barrier that covers its parent's window; a tap on the
// barrier closes it.
class AuthDiagnosticsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxBodyWidth = 560;

    AuthDiagnosticsDialog(const AuthServiceProbeResult &probe, const AuthDiagnosticSnapshot &snapshot, bool hasSession,
                          QWidget *parent = nullptr);

    QString bodyText() const { return m_body; }

    static QString composeBody(const AuthServiceProbeResult &probe, const AuthDiagnosticSnapshot &snapshot,
                               bool hasSession);
    // A stored time as "dd/MM/yyyy - hh:mm" on the 12-hour clock with "ص" or "م"; "-" when blank; unchanged when it
    // is no ISO-8601 time.
    static QString formatDiagnosticDate(const QString &stored);

    QWidget *card() const { return m_card; }

public Q_SLOTS:
    void copyDetails();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_body;
    QWidget *m_card = nullptr;
};
