#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

/// Local time in New York for the life of the object, where the clocks move forward at 2:00
/// on 8 March 2026 and back on 1 November; the zone before is put back afterwards, also when
/// a test returns early.
class NewYorkTime final
{
    Q_DISABLE_COPY_MOVE(NewYorkTime)
public:
    NewYorkTime()
        : m_zone(qgetenv("TZ"))
        , m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "America/New_York");
    }
    ~NewYorkTime()
    {
        if (m_wasSet)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
    }

    /// False when the system's time zone database lacks New York.
    static bool isKnown() { return QDateTime(QDate(2026, 3, 9), QTime(0, 0)).offsetFromUtc() == -4 * 3600; }

private:
    QByteArray m_zone;
    bool m_wasSet;
};
