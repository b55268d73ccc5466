/*
 * Supplies the real clock, Qt's global generator and QStorageInfo's volume name; environment()
 * hands out whichever instance setEnvironment last installed, else one static real instance.
 */
#include "Environment.h"

#include <QRandomGenerator>
#include <QStorageInfo>

QDateTime Environment::now() const
{
    return QDateTime::currentDateTime();
}

double Environment::random()
{
    return QRandomGenerator::global()->generateDouble();
}

QString Environment::volumeLabel(const QString &path) const
{
    return QStorageInfo(path).name();
}

namespace {
Environment *&installed()
{
    static Environment *e = nullptr;
    return e;
}
} // namespace

Environment &environment()
{
    static Environment real;
    return installed() ? *installed() : real;
}

void setEnvironment(Environment *e)
{
    installed() = e;
}
