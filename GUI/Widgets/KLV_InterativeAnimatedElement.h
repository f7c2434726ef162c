#pragma once

// KLV_InterativeAnimatedElement: a tool button that shows one animation per
// interaction state (normal, on, disabled, mouse over, mouse down, the press
// and release moments, and the on-variants of over and down) instead of a
// painted face. All animations are found from one base image by a suffix per
// state; a state whose file is missing is derived from another state's image.
// Under the animation a label shows the text or a per-state text image.

#include <QFlags>
#include <QPixmap>
#include <QString>
#include <QToolButton>

#include <map>

class KLV_Animation;
class QLabel;

class KLV_InterativeAnimatedElement : public QToolButton
{
    Q_OBJECT

public:
    enum ElementStateFlag {
        Normal = 0,
        On = 1,
        Disabled = 2,
        MouseOver = 4,
        MouseDown = 8,
        MousePress = 16,
        MouseRelease = 32,
    };
    Q_DECLARE_FLAGS(ElementState, ElementStateFlag)

    using Generator = QPixmap (KLV_InterativeAnimatedElement::*)(const QPixmap&) const;

    struct StateInfo
    {
        StateInfo() = default;
        StateInfo(const QString& name, const QString& suffix, quint32 priority, bool first, bool oneShot,
                  Generator generator, ElementState fallback);

        QString name;
        QString suffix;
        quint32 priority = 0;
        bool first = false;
        bool oneShot = false;
        KLV_Animation* animation = nullptr;
        QPixmap textImage;
        Generator generator = nullptr;
        ElementState fallback;
    };

    KLV_InterativeAnimatedElement(QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~KLV_InterativeAnimatedElement() override;

    // (Re)loads every state's animation and text image from the base image;
    // an empty path only unloads.
    void setBaseImagePath(const QString& path, bool cacheAll, int speed, bool transformTextImages);
    void setUseTextImage(bool use);
    void overWriteActionText(const QString& text);
    // Drops one-character groups in parentheses (a mnemonic after a label)
    // with their parentheses; before a longer group only the "(" goes.
    static QString RemoveParenthesis(const QString& text);

    ElementState selectPriorityElementState();
    void ChangeCurrentAnimation(ElementState state);

    QPixmap generateNormalOnImage(const QPixmap& source) const;
    QPixmap generateDisabledImage(const QPixmap& source) const;
    QPixmap generateMouseOverImage(const QPixmap& source) const;
    QPixmap generateMouseDownImage(const QPixmap& source) const;

    void setButton(bool button) { _isButton = button; }
    bool isButton() const { return _isButton; }
    void setLink(const QString& link) { _link = link; }
    const QString& link() const { return _link; }

    KLV_Animation* currentAnimation() const { return _currentAnimation; }
    // The state's entry, or null for a state the element does not know.
    const StateInfo* stateInfo(ElementState state) const;
    ElementState persistentFlags() const { return _persistentFlags; }
    void setFlag(ElementStateFlag flag, bool on);
    QLabel* textLabel() const { return _textLabel; }
    QLabel* imageLabel() const { return _imageLabel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void OnCurrentMovieLoopFinished();
    void OnCurrentMovieNeedsReplacement();
    void OnToggle(bool on);
    void OnClicked(bool checked);
    void ReselectCurrentMovie();
    void ReselectCurrentMovieOnNextLoop();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void deferReselection();
    void stopCurrentOnNextLoop();

    std::map<int, int> _selectionCache;
    ElementState _persistentFlags;
    ElementState _oneShotFlags;
    std::map<int, StateInfo> _states;
    bool _isButton = false;
    KLV_Animation* _currentAnimation = nullptr;
    QLabel* _textLabel;
    QLabel* _imageLabel;
    QString _overwriteText;
    bool _useTextImage = false;
    QString _link;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(KLV_InterativeAnimatedElement::ElementState)
