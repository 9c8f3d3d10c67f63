// The start-up floor: a bare Qt Widgets window of the converter's size holding the same kinds
// of controls, and nothing else: no catalogue, no picture, no translations, no fonts, colours
// or styles of its own. What it costs to open is what any Qt window of this shape costs.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRect>
#include <QWidget>

#include <array>

namespace {

struct LabelPlace
{
    QRect rect;
    const char *text;
};

// The converter's labels in pixels: two captions, the result, the credit line and the
// picture's place, which stays empty here.
constexpr std::array<LabelPlace, 5> labels{{
    {{2, 0, 151, 17}, "Valor a Convertir"},
    {{2, 198, 203, 17}, "Resultado de la Conversión"},
    {{0, 214, 241, 28}, ""},
    {{249, 228, 204, 13}, "Made by: the floor of Convertir"},
    {{244, 14, 258, 211}, ""},
}};

void addOptions(QGroupBox *frame)
{
    for (int i = 0; i < 6; ++i) {
        auto *option = new QRadioButton(QStringLiteral("Option1"), frame);
        option->setGeometry(2, 50 + 16 * i, 233, i == 0 ? 18 : 16);
        option->hide();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Convertir floor"));
    window.resize(507, 248);

    auto *value = new QLineEdit(&window);
    value->setGeometry(0, 16, 241, 28);
    auto *frame = new QGroupBox(QStringLiteral("Unidad de"), &window);
    frame->setGeometry(2, 44, 239, 151);
    auto *units = new QComboBox(frame);
    units->setGeometry(2, 18, 233, 28);
    addOptions(frame);
    for (const LabelPlace &place : labels)
        (new QLabel(QString::fromUtf8(place.text), &window))->setGeometry(place.rect);

    value->setFocus();
    window.show();
    return app.exec();
}
