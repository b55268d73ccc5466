#pragma once
// The clock, random numbers and the volume-label lookup, injectable for tests.
#include <QDateTime>
#include <QString>

class Environment
{
public:
    virtual ~Environment() = default;
    virtual QDateTime now() const;
    // A number in [0, 1), as the Basic Rnd function gives.
    virtual double random();
    // The label of the volume holding the path, "" when it has none.
    virtual QString volumeLabel(const QString &path) const;
};

Environment &environment();
// Installs e (not owned); nullptr restores the real one.
void setEnvironment(Environment *e);
