#pragma once
// The one look of the forms' controls over the toolkit's widgets: flat faces with a raised
// edge that sinks while held, the scroll bar's arrows and thumb, the white check box with
// its black tick, the combo box's field and drop button, and the tabs over their page.
// The controls' geometry (a bar's arrows and thumb, a combo box's drop button) comes
// from here too, so that what is painted is what takes the clicks.

#include <QProxyStyle>

namespace controls {

class KitStyle final : public QProxyStyle {
public:
    KitStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override;
};

// The style every control's widget is given; it lives as long as the program.
KitStyle *kitStyle();

}  // namespace controls
