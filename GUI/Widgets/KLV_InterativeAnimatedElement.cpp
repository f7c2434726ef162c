/*
 * Shows a button as a movie above a text, with one movie per interaction state. setBaseImagePath
 * loads or generates the movies for the states that the constructor lists. Mouse, toggle and
 * enable events change two sets of flags: persistent ones that describe the present state, and
 * one-shot ones that ask for a single showing. selectPriorityElementState turns the flags into the
 * best loaded state, and ChangeCurrentAnimation puts its movie on the label. Movies ask for
 * replacement through the slots that KLV_Animation::ConnectTo connects, which leads to a new
 * selection.
 */
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"

#include "GUI/Widgets/KLV_Animation.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QAction>
#include <QActionEvent>
#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// A base image splits at the dot of its extension; without one, its last
// four characters are taken as the extension.
void splitExtension(const QString& path, QString& base, QString& extension)
{
    // A dot counts only after the last slash: "img/button.gif" gives "img/button" and ".gif",
    // while "skins.v2/button" has no extension and is cut into "skins.v2/bu" and "tton".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int at = dot > slash ? dot : std::max(0, int(path.size()) - 4);
    base = path.left(at);
    extension = path.mid(at);
}

} // namespace

KLV_InterativeAnimatedElement::StateInfo::StateInfo(const QString& name_, const QString& suffix_, quint32 priority_,
                                                    bool first_, bool oneShot_, Generator generator_,
                                                    ElementState fallback_)
    : name(name_)
    , suffix(suffix_)
    , priority(priority_)
    , first(first_)
    , oneShot(oneShot_)
    , generator(generator_)
    , fallback(fallback_)
{}

KLV_InterativeAnimatedElement::KLV_InterativeAnimatedElement(QWidget* parent, const char* name, Qt::WindowFlags)
    : QToolButton(parent)
{
    setObjectName(QString::fromUtf8(name));

    using E = KLV_InterativeAnimatedElement;
    auto add = [this](int key, const char* stateName, const char* suffix, quint32 priority, bool first, bool oneShot,
                      Generator generator, int fallback) {
        _states[key] = StateInfo(QString::fromLatin1(stateName), QString::fromLatin1(suffix), priority, first, oneShot,
                                 generator, ElementState(fallback));
    };
    // Each row gives the flags that must be set, name, file suffix, priority, two switches, the
    // generator and the state whose picture feeds it. The highest priority wins, so Disabled with
    // 99 beats the rest. MousePress and MouseRelease have no generator: they exist only when there
    // is a picture file for them.
    add(Normal, "Normal", "", 0, true, false, nullptr, Normal);
    add(On, "Normal-on", "_on", 2, false, false, &E::generateNormalOnImage, Normal);
    add(Disabled, "Disabled", "_disabled", 99, true, false, &E::generateDisabledImage, Normal);
    add(MouseOver, "MouseOver", "_over", 1, false, false, &E::generateMouseOverImage, Normal);
    add(MouseOver | On, "MouseOver-on", "_on_over", 6, false, true, &E::generateMouseOverImage, On);
    add(MouseDown, "MouseDown", "_click", 3, true, false, &E::generateMouseDownImage, MouseOver);
    add(MouseDown | On, "MouseDown-on", "_on_click", 7, false, true, &E::generateMouseDownImage, MouseOver | On);
    add(MousePress, "MousePress", "_press", 4, false, true, nullptr, MouseOver);
    add(MouseRelease, "MouseRelease", "_release", 5, false, true, nullptr, MouseOver);

    _textLabel = new QLabel(this);
    _imageLabel = new QLabel(this);
    _textLabel->setAlignment(Qt::AlignCenter);
    _imageLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretches above and below the picture share the spare height, which centres it and keeps
    // the text at the bottom.
    layout->addStretch();
    layout->addWidget(_imageLabel);
    layout->addStretch();
    layout->addWidget(_textLabel);
    _textLabel->setText(QStringLiteral("NOT SET"));

    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

KLV_InterativeAnimatedElement::~KLV_InterativeAnimatedElement()
{
    // With an empty path only the releasing part runs: the current movie is detached and stopped
    // and the movies are deleted while the element's members still exist.
    setBaseImagePath(QString(), false, 100, false);
}

const KLV_InterativeAnimatedElement::StateInfo* KLV_InterativeAnimatedElement::stateInfo(ElementState state) const
{
    auto it = _states.find(int(state));
    return it == _states.end() ? nullptr : &it->second;
}

void KLV_InterativeAnimatedElement::setFlag(ElementStateFlag flag, bool on)
{
    if (on)
        _persistentFlags |= flag;
    else
        _persistentFlags &= ~ElementState(flag);
}

void KLV_InterativeAnimatedElement::setBaseImagePath(const QString& path, bool cacheAll, int speed,
                                                     bool transformTextImages)
{
    // The movie on show is detached before it is deleted, and the pointer is cleared so that later
    // code does not compare with or stop a deleted movie. Clearing each state also keeps pictures
    // of the old base image from mixing with the new ones.
    if (_currentAnimation)
        _currentAnimation->Disconnect();
    _currentAnimation = nullptr;
    for (auto& entry : _states) {
        delete entry.second.animation;
        entry.second.animation = nullptr;
        entry.second.textImage = QPixmap();
    }
    if (path.isEmpty())
        return;

    {
        // Normal is the last resort for generated pictures, so nothing is loaded if it cannot be
        // read; the element then stays without movies. The probe is destroyed at the end of this
        // block and removes itself from its parent.
        const KLV_Animation probe(this, absolute(path), cacheAll, _states[Normal].oneShot, speed);
        if (!probe.isValid()) {
            qCDebug(cvnDiagnostics).nospace()
                << "ERROR in KLV_InterativeAnimatedElement::setBaseImagePath: no normal image, "
                   "file not found or bad format ("
                << absolute(path) << ")";
            qCDebug(cvnDiagnostics).nospace()
                << "QMovie number of supported file format " << QMovie::supportedFormats().size();
            return;
        }
    }

    QString base;
    QString extension;
    splitExtension(path, base, extension);
    static const char* const alternatives[] = {".gif", ".png", ".mng"};

    for (auto& [key, info] : _states) {
        // For the base "img/button", the MouseDown state looks for "img/button_click_text.png". If
        // that cannot be loaded, the text picture comes from the fallback state, or from Normal
        // when the fallback has none yet.
        QPixmap textImage(absolute(base + info.suffix + QStringLiteral("_text.png")));
        if (textImage.isNull() && info.generator) {
            auto fallback = _states.find(int(info.fallback));
            const StateInfo& source =
                fallback != _states.end() && !fallback->second.textImage.isNull() ? fallback->second : _states[Normal];
            if (!source.textImage.isNull())
                textImage = transformTextImages ? (this->*info.generator)(source.textImage) : source.textImage;
        }

        QString file = base + info.suffix + extension;
        // The given extension is tried first, then the alternatives in their order. If none
        // exists, the last name tried remains; the movie made from it is invalid, which leads to
        // the generator below.
        if (!QFileInfo::exists(file)) {
            for (const char* alternative : alternatives) {
                file = base + info.suffix + QLatin1String(alternative);
                if (QFileInfo::exists(file))
                    break;
            }
        }

        auto* animation = new KLV_Animation(this, absolute(file), cacheAll, info.oneShot, speed);
        if (!animation->isValid() && info.generator) {
            auto fallback = _states.find(int(info.fallback));
            KLV_Animation* source =
                fallback != _states.end() && fallback->second.animation && fallback->second.animation->isValid()
                    ? fallback->second.animation
                    : _states[Normal].animation;
            // Generated states are stills made from the first frame of the source, even if the
            // source is animated. The jump also loads that frame, which currentPixmap needs.
            if (source && source->jumpToFrame(0)) {
                const QPixmap generated = (this->*info.generator)(source->currentPixmap());
                // The buffer goes with the animation that reads it.
                auto* buffer = new QBuffer;
                buffer->open(QIODevice::WriteOnly);
                generated.save(buffer, "png");
                // Closed after writing so that the movie's image reader can open it again for
                // reading, from the start of the data.
                buffer->close();
                delete animation;
                animation = new KLV_Animation(buffer, QByteArrayLiteral("png"), this, cacheAll, info.oneShot, speed);
                // Possible only now, because the movie needs the buffer in its constructor. From
                // here on, deleting the movie frees the buffer as well, including in the invalid
                // case below.
                buffer->setParent(animation);
                if (!animation->isValid())
                    qCDebug(cvnDiagnostics).nospace()
                        << "ERROR: Cannot generate image [Image = " << path << "], [State = " << info.name << "]";
            }
        }

        // Only valid movies are stored, so a state without a usable picture keeps a null pointer
        // and is passed over by the selection.
        if (animation->isValid()) {
            info.animation = animation;
            info.textImage = textImage;
        } else {
            delete animation;
        }
    }

    ChangeCurrentAnimation(Normal);
}

KLV_InterativeAnimatedElement::ElementState KLV_InterativeAnimatedElement::selectPriorityElementState()
{
    // The result is remembered per combination of flags, so the search runs once for each.
    const int combined = int(_persistentFlags | _oneShotFlags);
    auto cached = _selectionCache.find(combined);
    if (cached == _selectionCache.end()) {
        int best = Normal;
        for (const auto& [key, info] : _states) {
            // A state qualifies when all its flags are set and its movie is loaded. With MouseOver
            // and On set, "MouseOver-on" (6) beats "Normal-on" (2) and "MouseOver" (1); if its
            // movie is missing, "Normal-on" wins.
            if ((key & combined) == key && info.priority > _states[best].priority && info.animation
                && info.animation->isValid())
                best = key;
        }
        cached = _selectionCache.emplace(combined, best).first;
    }
    // One-shot flags last for one selection, whether or not they won it. The next selection sees
    // the persistent flags alone, which is how a press or release movie gives way to the lasting
    // state.
    _oneShotFlags = ElementState();
    return ElementState(cached->second);
}

void KLV_InterativeAnimatedElement::ChangeCurrentAnimation(ElementState state)
{
    auto it = _states.find(int(state));
    // A state without a movie leaves the present picture on show.
    if (it == _states.end() || !it->second.animation || !it->second.animation->isValid()) {
        qCDebug(cvnDiagnostics).nospace()
            << "WARNING: KLV_InterativeAnimatedElement::ChangeCurrentAnimation : trying to set a "
               "invalid movie ["
            << state << "]";
        return;
    }
    StateInfo& info = it->second;
    // Done before the movies are compared, so that switching to text pictures takes effect even
    // when the state stays the same.
    if (_useTextImage && !info.textImage.isNull())
        _textLabel->setPixmap(info.textImage);
    // A movie that is selected again plays on without a restart. For a new one, the old is
    // detached first so that its signals no longer cause selections, and the new one is connected
    // before it starts so that its loops are tracked from the first frame.
    if (info.animation != _currentAnimation) {
        if (_currentAnimation)
            _currentAnimation->Disconnect();
        _currentAnimation = info.animation;
        _currentAnimation->ConnectTo(this);
        _imageLabel->setMovie(_currentAnimation);
        if (!_currentAnimation->isRunning())
            _currentAnimation->start();
    }
}

QString KLV_InterativeAnimatedElement::RemoveParenthesis(const QString& text)
{
    QString result = text;
    int open;
    while ((open = result.indexOf(QLatin1Char('('))) >= 0) {
        // Brackets around a single character go together with it: "Save(S)" becomes "Save".
        // Otherwise only the opening bracket goes: "Size (mm)" becomes "Size mm)". Each pass
        // removes at least one opening bracket, so the loop ends.
        if (open + 2 < result.size() && result.at(open + 2) == QLatin1Char(')')) {
            const int close = result.indexOf(QLatin1Char(')'), open + 1);
            result.remove(open, close - open + 1);
        } else {
            result.remove(open, 1);
        }
    }
    return result;
}

QPixmap KLV_InterativeAnimatedElement::generateNormalOnImage(const QPixmap& source) const
{
    // The look of the selected state comes from the widget style, through QIcon.
    return QIcon(source).pixmap(source.size(), QIcon::Selected, QIcon::On);
}

QPixmap KLV_InterativeAnimatedElement::generateDisabledImage(const QPixmap& source) const
{
    return QIcon(source).pixmap(source.size(), QIcon::Disabled, QIcon::Off);
}

QPixmap KLV_InterativeAnimatedElement::generateMouseOverImage(const QPixmap& source) const
{
    if (source.isNull())
        return QPixmap();
    const int W = source.width();
    const int H = source.height();
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    // The picture is drawn 3 pixels narrower, centred on a canvas of the old size, so the layout
    // does not move: 32 by 32 becomes 29 by 29 drawn at (1, 1). A source up to 3 pixels wide gives
    // an empty, transparent picture.
    if (W > 3) {
        const QPixmap scaled = source.scaledToWidth(W - 3, Qt::SmoothTransformation);
        QPainter painter(&result);
        painter.drawPixmap((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
    }
    return result;
}

QPixmap KLV_InterativeAnimatedElement::generateMouseDownImage(const QPixmap& source) const
{
    return generateMouseOverImage(source);
}

void KLV_InterativeAnimatedElement::setUseTextImage(bool use)
{
    _useTextImage = use;
    if (use)
        _textLabel->setText(QString());
    // The text picture itself is put up by the coming selection, in ChangeCurrentAnimation.
    deferReselection();
}

void KLV_InterativeAnimatedElement::overWriteActionText(const QString& text)
{
    // While this text is not empty, actionEvent leaves the label alone. An empty text lifts that,
    // but the label changes only with the next action event.
    _overwriteText = RemoveParenthesis(text);
    if (_textLabel && !text.isEmpty() && !_useTextImage)
        _textLabel->setText(RemoveParenthesis(text));
}

QSize KLV_InterativeAnimatedElement::sizeHint() const
{
    // Bypasses QToolButton, which would measure its own icon and text; QWidget asks the layout
    // that holds the two labels.
    return QWidget::sizeHint();
}

QSize KLV_InterativeAnimatedElement::minimumSizeHint() const
{
    // The labels are stacked, so the wider one sets the width and the heights add up: a text of 40
    // by 12 and a picture of 32 by 32 need 40 by 44 plus margins.
    const QMargins m = contentsMargins();
    const QSize text = _textLabel->sizeHint();
    const QSize image = _imageLabel->sizeHint();
    return QSize(std::max(text.width(), image.width()) + m.left() + m.right(),
                 text.height() + image.height() + m.top() + m.bottom());
}

void KLV_InterativeAnimatedElement::deferReselection()
{
    // Waits until control is back in the event loop. Requests can come from inside a movie's frame
    // handling, where the frame changes of other movies are ignored and the sender is still
    // emitting. With `this` as context, the call is dropped if the element is destroyed first.
    QTimer::singleShot(0, this, &KLV_InterativeAnimatedElement::ReselectCurrentMovie);
}

void KLV_InterativeAnimatedElement::stopCurrentOnNextLoop()
{
    if (_currentAnimation)
        _currentAnimation->stopOnNextLoop();
}

// Nothing to do here, but ConnectTo looks the slot up by name, so it has to exist.
void KLV_InterativeAnimatedElement::OnCurrentMovieLoopFinished()
{}

void KLV_InterativeAnimatedElement::OnCurrentMovieNeedsReplacement()
{
    deferReselection();
}

void KLV_InterativeAnimatedElement::OnToggle(bool on)
{
    setFlag(On, on);
    deferReselection();
}

void KLV_InterativeAnimatedElement::OnClicked(bool)
{
    if (_link.isEmpty())
        return;
    // Descriptions and skins are files anyone can edit: only web and mail
    // links are handed to the desktop.
    const QUrl url(_link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
    else
        qCDebug(cvnDiagnostics).nospace()
            << "KLV_InterativeAnimatedElement: link not opened, only http, https and mailto are (" << _link << ")";
}

void KLV_InterativeAnimatedElement::ReselectCurrentMovie()
{
    ChangeCurrentAnimation(selectPriorityElementState());
}

void KLV_InterativeAnimatedElement::ReselectCurrentMovieOnNextLoop()
{
    stopCurrentOnNextLoop();
}

void KLV_InterativeAnimatedElement::mousePressEvent(QMouseEvent* event)
{
    // An element that is not a button drops the event without passing it to QToolButton, so it
    // gives no click.
    if (!_isButton || event->button() != Qt::LeftButton)
        return;
    _persistentFlags |= MouseDown;
    // The press movie (4) is chosen over the held one (3) for this selection; when it asks for
    // replacement, MouseDown is still set and takes over while the mouse button is held. On a
    // checked button "MouseDown-on" (7) wins at once if loaded.
    _oneShotFlags |= MousePress;
    ReselectCurrentMovie();
    QToolButton::mousePressEvent(event);
}

void KLV_InterativeAnimatedElement::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_isButton || event->button() != Qt::LeftButton)
        return;
    _persistentFlags &= ~ElementState(MouseDown);
    // If the press movie is still on show, this flag waits until that movie asks for replacement,
    // and the selection that follows finds it.
    _oneShotFlags |= MouseRelease;
    // A press animation on show finishes its loop before the release plays.
    if (_currentAnimation && _currentAnimation == _states[MousePress].animation)
        _currentAnimation->stopOnNextLoop();
    else
        ReselectCurrentMovie();
    QToolButton::mouseReleaseEvent(event);
}

void KLV_InterativeAnimatedElement::enterEvent(QEvent* event)
{
    if (_isButton) {
        _persistentFlags |= MouseOver;
        deferReselection();
    }
    QToolButton::enterEvent(event);
}

void KLV_InterativeAnimatedElement::leaveEvent(QEvent* event)
{
    if (_isButton) {
        _persistentFlags &= ~ElementState(MouseOver);
        // The hover movie finishes its loop before the next selection. If it is not running, as
        // with a paused still, it asks for replacement at once.
        stopCurrentOnNextLoop();
    }
    QToolButton::leaveEvent(event);
}

// The two labels draw everything that is seen.
void KLV_InterativeAnimatedElement::paintEvent(QPaintEvent*)
{}

void KLV_InterativeAnimatedElement::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    const bool relevant = event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged
                          || event->type() == QEvent::ActionRemoved;
    // The action supplies the label only while neither a text picture nor a text from
    // overWriteActionText is in use.
    if (relevant && event->action() && !_useTextImage && _overwriteText.isEmpty())
        _textLabel->setText(RemoveParenthesis(event->action()->iconText()));
}

void KLV_InterativeAnimatedElement::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when a window is minimized, and
    // leave the movie alone. Only showing and hiding by the program starts and stops it.
    if (!event->spontaneous() && _currentAnimation && !_currentAnimation->isRunning())
        _currentAnimation->start();
    QToolButton::showEvent(event);
}

void KLV_InterativeAnimatedElement::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous() && _currentAnimation && _currentAnimation->isRunning())
        _currentAnimation->stop();
    QToolButton::hideEvent(event);
}

void KLV_InterativeAnimatedElement::changeEvent(QEvent* event)
{
    // Also arrives when a parent is enabled or disabled; isEnabled gives the resulting state in
    // both cases.
    if (event->type() == QEvent::EnabledChange) {
        setFlag(Disabled, !isEnabled());
        deferReselection();
    }
    QToolButton::changeEvent(event);
}
