#pragma once

#include <QObject>

// Owns the process-wide objects; main creates one, tests create their own.
class AppServices : public QObject
{
    Q_OBJECT

public:
    explicit AppServices(QObject *parent = nullptr);
    ~AppServices() override;
};
