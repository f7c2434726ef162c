/*
 * Builds the about box once, in the constructor, from configuration values, the user's preferences
 * and a picture resource. The popup behind the Credits button draws its text once into a tall
 * transparent pixmap; after that the timer and the mouse only move m_position, the y at which
 * paintEvent draws it. m_step carries speed and direction for both of them, and m_paused holds the
 * timer off while a mouse button is down.
 */
#include "GUI/ProjectDialogs/Wizard/NU_AboutDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

QString AboutTr(const char* text)
{
    return QCoreApplication::translate("NU_AboutDlg", text);
}

QString ProductName()
{
    const UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    return core ? core->BuildProductNameTextForDisplay().ToQString() : QStringLiteral("Celvane");
}

// Shown as typed: the label is rich text, so markup in it is escaped.
QString Bold(const UT_String& text)
{
    // The cut comes before the escaping, so it cannot split an escaped character. Text of 100
    // characters stays whole, while 101 characters become the first 99.
    QString shown = text.ToQString();
    if (shown.size() > 100)
        shown = shown.left(99);
    return QStringLiteral("<b>") + shown.toHtmlEscaped() + QStringLiteral("</b>");
}

// Each entry is one row of the credits pixmap. A longer list needs kLines raised with it or it
// does not compile, and the text is read as UTF-8, so the source has to stay in that encoding.
const char* const kCredits[NU_CreditsPopup::kLines] = {
    "Celvane",         "",                "Design",          "Mara Velkin",     "Tobias Arnault",
    "",                "Drawing engine",  "Ilse Carrow",     "Joran Petz",      "Nadia Feroux",
    "",                "Animation",       "Per Lindqvast",   "Rosa Amberly",    "Yann Clouet",
    "",                "Sound and lip-sync", "Ottilie Brand", "Kasimir Oduya",  "",
    "Effects",         "Léa Montferrand", "Gideon Hale",     "",                "Documentation",
    "Una Sorrell",     "Felix Dardenne",  "",                "Testing",         "Ana Quiroga",
    "Milo Serrat",     "Beatrix Holm",    "",                "Thanks to all our users", ""};

} // namespace

QString NU_AboutDlg::HomePage()
{
    return QStringLiteral("https://www.celvane.org");
}

NU_AboutDlg::NU_AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    auto make = [this](const char* objectName) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(objectName));
        return label;
    };
    QLabel* image = make("imageLabel");
    QLabel* userName = make("nameLabel");
    QLabel* copyright = make("copyrightLabel");
    QLabel* link = make("linkLabel");
    QLabel* product = make("productLabel");
    QLabel* build = make("buildLabel");
    auto* creditsButton = new QPushButton(this);
    creditsButton->setObjectName(QStringLiteral("creditsButton"));
    auto* closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 14, 14, 14);
    main->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(5);

    setWindowTitle(AboutTr("About %1").arg(ProductName()));

    const QImage picture =
        RM_RenderResource::RM_LoadImage(UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eAboutImage), true);
    if (picture.width() > 499) {
        image->setFrameShape(QFrame::Box);
        image->setFrameShadow(QFrame::Plain);
        image->setLineWidth(1);
        QPalette palette = image->palette();
        palette.setColor(QPalette::WindowText, QColor(129, 129, 129));
        image->setPalette(palette);
    } else {
        image->setAlignment(Qt::AlignVCenter);
    }
    image->setPixmap(QPixmap::fromImage(picture));

    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    userName->setTextFormat(Qt::RichText);
    userName->setText(Bold(preferences->userName));
    copyright->setTextFormat(Qt::RichText);
    copyright->setText(Bold(preferences->copyright));
    if (!UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eAboutCopyright, true))
        copyright->hide();
    // The stand-ins for a name and a notice not set are not the program's.
    if (preferences->userName == preferences->defaultUserName)
        userName->clear();
    if (preferences->copyright == preferences->defaultCopyright)
        copyright->clear();
    product->setTextFormat(Qt::RichText);
    product->setText(QStringLiteral("<b>") + ProductName().toHtmlEscaped() + QStringLiteral("</b>"));
    build->setText(AboutTr("Build ") + UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eVersionText).ToQString()
                   + QStringLiteral(".19051"));
    grid->addWidget(userName, 0, 0);
    grid->addWidget(copyright, 1, 0);
    grid->addWidget(product, 0, 1, Qt::AlignRight);
    grid->addWidget(build, 1, 1, Qt::AlignRight);

    link->setTextFormat(Qt::RichText);
    link->setText(AboutTr("<a href=\"%1\">www.celvane.org</a>").arg(HomePage()));
    // QLabel emits linkActivated only while openExternalLinks is off, as it is by default; turned
    // on, it would bypass linkClicked.
    connect(link, &QLabel::linkActivated, this, &NU_AboutDlg::linkClicked);
    buttons->addWidget(link);
    buttons->addStretch(5);
    buttons->addWidget(creditsButton);
    buttons->addWidget(closeButton);

    creditsButton->setText(AboutTr("Credits"));
    // The translation key keeps its mnemonic mark; the ampersand is taken out of the translated
    // text, so the button shows none.
    closeButton->setText(AboutTr("&Close").remove(QLatin1Char('&')));
    closeButton->setFocus(Qt::OtherFocusReason);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(creditsButton, &QPushButton::clicked, this, &NU_AboutDlg::credits);

    main->addWidget(image);
    main->addSpacing(10);
    main->addLayout(grid);
    main->addSpacing(10);
    main->addLayout(buttons);
    updateGeometry();
    main->setSizeConstraint(QLayout::SetFixedSize);
}

NU_AboutDlg::~NU_AboutDlg() = default;

void NU_AboutDlg::credits()
{
    if (!m_credits)
        m_credits = new NU_CreditsPopup(this);
    m_credits->Popup();
}

void NU_AboutDlg::linkClicked(const QString& link)
{
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->ShowURL(link, false);
}

NU_CreditsPopup::NU_CreditsPopup(QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
    // The pixmaps come first: the fixed size, the start position below the visible area and the
    // text area are all computed from them.
    CreatePixmap();
    CreateBackgroundPixmap();
    setFixedSize(m_background.size());
    m_position = height();
    const int margin = UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::eCreditsMargin, 18);
    // setLeft keeps the right edge and so changes the width, which is why setWidth has to follow
    // it. With the default margin of 18, left is 150 - 125 = 25 and bottom is 336 - 18 - 1 = 317;
    // QRect counts the bottom row in, so the area is 300 high.
    m_textArea.setLeft(m_background.width() / 2 - m_credits.width() / 2);
    m_textArea.setTop(margin);
    m_textArea.setWidth(m_credits.width());
    m_textArea.setBottom(m_background.height() - margin - 1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, m_background.toImage().pixelColor(0, 0));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(m_background));
    setPalette(palette);
    setAutoFillBackground(true);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &NU_CreditsPopup::OnTimer);
    timer->start(25);
}

NU_CreditsPopup::~NU_CreditsPopup() = default;

void NU_CreditsPopup::CreatePixmap()
{
    m_credits = QPixmap(250, 30 * kLines);
    m_credits.fill(Qt::transparent);
    QPainter painter(&m_credits);
    QFont font(QStringLiteral("Arial Narrow"), 14);
    // Where that face is missing, a condensed one of the same size.
    font.setStretch(QFont::Condensed);
    painter.setFont(font);
    // The setting is a Qt::GlobalColor number; one below 0 or above Qt::transparent falls back to
    // 2, which is black.
    const int colour = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eCreditsTextColor, 2);
    painter.setPen(QColor(Qt::GlobalColor(colour >= 0 && colour <= Qt::transparent ? colour : 2)));
    for (int i = 0; i < kLines; ++i)
        painter.drawText(QRect(0, 30 * i, 250, 30), Qt::AlignCenter, QString::fromUtf8(kCredits[i]));
}

void NU_CreditsPopup::CreateBackgroundPixmap()
{
    m_background = QPixmap(300, 336);
    const QStringList parts =
        UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eString28).ToQString().split(QLatin1Char(','));
    // Fewer than three parts: white.
    QColor colour(Qt::white);
    // "10, 20, 30" gives QColor(10, 20, 30): blanks are trimmed, a part that is not a number reads
    // as 0, and parts after the third are ignored.
    if (parts.size() >= 3)
        colour = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
    m_background.fill(colour);
}

// Loops the text both ways. With h 336 and p 1050, a position under -1050 means the text has left
// at the top and restarts at 336, just below the popup; one over 336 jumps to -1050.
void NU_CreditsPopup::Wrap()
{
    const int h = height(), p = m_credits.height();
    if (m_position < -p)
        m_position = h;
    else if (m_position > h)
        m_position = -p;
}

// A positive step scrolls up, since it lowers the position. At a step of 1, a pass from 336 to
// -1050 takes 1386 ticks of 25 ms, about 35 seconds.
void NU_CreditsPopup::OnTimer()
{
    if (m_paused)
        return;
    const int h = height(), p = m_credits.height();
    if (m_position < -p)
        m_position = h;
    else if (m_position > h)
        m_position = -p;
    else
        m_position -= m_step;
    update();
}

void NU_CreditsPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(m_textArea, Qt::ReplaceClip);
    painter.drawPixmap(m_textArea.left(), m_position, m_credits);
}

void NU_CreditsPopup::mousePressEvent(QMouseEvent* e)
{
    m_paused = true;
    m_lastY = e->pos().y();
    // The speed left by an earlier drag is dropped but its direction kept, so a plain click
    // resumes at one pixel a tick; a step of 0 becomes 1.
    m_step = m_step < 0 ? -1 : 1;
    // The base handler closes a Qt::Popup window on a press outside it, so this call has to stay.
    QWidget::mousePressEvent(e);
}

void NU_CreditsPopup::mouseMoveEvent(QMouseEvent* e)
{
    const int d = m_lastY - e->pos().y();
    // The last movement becomes the step: dragging up from y 100 to 92 gives d = 8, moves the text
    // up by 8 and, after the release, carries on at 8 pixels a tick. A last move without vertical
    // change leaves 0, and the text stands still.
    m_step = d;
    m_position -= d;
    Wrap();
    m_lastY = e->pos().y();
    QWidget::mouseMoveEvent(e);
    update();
}

void NU_CreditsPopup::mouseReleaseEvent(QMouseEvent* e)
{
    m_paused = false;
    QWidget::mouseReleaseEvent(e);
}

void NU_CreditsPopup::Popup()
{
    // A press outside pauses the text before it closes the popup, so the pause is cleared here or
    // the next opening could stand still.
    m_paused = false;
    m_position = height();
    m_step = 1;
    if (QWidget* parent = parentWidget())
        move(parent->x() + (parent->width() - width()) / 2, parent->y() + (parent->height() - height()) / 2);
    else
        move(0, 0);
    show();
}
