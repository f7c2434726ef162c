#pragma once

// TL_CommandHandlerQT: the timeline's command target. Made without a parent
// and named "TimeLine", it registers itself with the action targets, so the
// actions of that target reach it wherever the focus is; its destruction
// takes the registration away.

#include <QObject>

class TL_CommandHandlerQT : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kTargetName = "TimeLine";

    TL_CommandHandlerQT();
    ~TL_CommandHandlerQT() override;
};
