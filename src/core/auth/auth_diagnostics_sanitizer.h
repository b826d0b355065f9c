#pragma once

#include <QString>

// Makes an error text safe to keep on the machine and hand to support: one line, credentials and
// e-mail addresses masked, at most 240 characters (then "…").
QString sanitizeAuthDiagnosticText(const QString &text);
