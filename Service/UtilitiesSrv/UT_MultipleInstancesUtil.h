#pragma once

// Each running copy of the program announces itself with a file
// "<instance id>.ins" in the program's temporary folder, rewritten every
// five minutes with the local time. A file older than ten minutes belongs
// to a copy that ended without cleaning up.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class UT_MultipleInstancesUtil : public QObject
{
    Q_OBJECT
public:
    static UT_MultipleInstancesUtil* Instance();

    // Whether another live copy has announced itself; stale files of
    // copies that ended are deleted on the way.
    bool IsThereOtherInstance() const;

    const QString& InstanceId() const { return m_id; }
    // The folder of the instance files (ends with "/").
    static QString Folder();

    static constexpr int kRefreshMs = 300000;
    static constexpr int kStaleSeconds = 600;

    // Tests give the instance a clock of their own; an empty function restores the real one.
    static void SetClockForTesting(std::function<QDateTime()> clock);

public slots:
    void LogMyInstance() const;
    static void OnAppClosing();

private:
    UT_MultipleInstancesUtil();
    ~UT_MultipleInstancesUtil() override;
    QString MyFile() const;

    QTimer* m_timer = nullptr;
    QString m_id;

    static UT_MultipleInstancesUtil* s_instance;
};
