#pragma once

// The styles of the exposure grid's two headers. Each passes every request
// on to the style of the header's parent (the grid), so the headers follow
// the application style; the element header's style paints each element's
// label itself: its kind icon, its name and, when it has one, a note icon.

#include <QPixmap>
#include <QStyle>

#include <map>

class QHeaderView;

class DS_DopeSheetGridStyle : public QStyle
{
    Q_OBJECT

public:
    enum LevelNameId { eForeground = 0, eBackground = 1 };

    explicit DS_DopeSheetGridStyle(QHeaderView* header);

    // Installs the style on its header; `customLabels` paints element labels.
    void applyStyle(bool customLabels);
    bool HasCustomLabels() const { return m_customLabels; }
    int GetAnnotationIconWidth() const { return m_annotationIcon.width(); }
    const QPixmap& GetAnnotationIcon() const { return m_annotationIcon; }
    QPixmap GetPixmap(int kind, bool isNote, const QString& name) const;
    QPixmap GetLevelPixmapByLevelName(const QString& name) const;
    QPixmap GetKindPixmap(int kind) const;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

protected:
    // The style the requests go to: the grid's.
    QStyle* Parent() const;

    QPixmap m_annotationIcon;
    bool m_customLabels = false;
    std::map<int, QPixmap> m_kindIcons;
    std::map<int, QPixmap> m_noteIcons;
    std::map<int, QPixmap> m_nameIcons;
    QHeaderView* m_header; // not owned
};

class DS_DopeSheetGridHeaderStyle : public DS_DopeSheetGridStyle
{
    Q_OBJECT

public:
    using DS_DopeSheetGridStyle::DS_DopeSheetGridStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // The label's text rectangle within a section: between the areas kept
    // for the kind icon and the note icon.
    QRect LabelTextRect(const QRect& section) const;
    // The label of the element at an exposure-sheet index ("" when none).
    static QString LabelText(int element);
};
