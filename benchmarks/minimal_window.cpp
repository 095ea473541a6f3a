// The test window's controls and nothing behind them: a menu bar, three list boxes (two of
// expressions, one of answers), a label, four buttons, an explanation and a picture, laid out
// as in the test window, with no core, no resources and no handlers. What Qt Widgets alone
// costs at start-up, for benchmarks/startup_memory.sh to set the test window against.
//   minimal_window [PICTURE]   (a JPEG for the picture area)

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QRect twips(int left, int top, int width, int height) {
    return QRect((left + 7) / 15, (top + 7) / 15, (width + 7) / 15, (height + 7) / 15);
}

QListWidget* listBox(QWidget* parent, const QString& prefix, int rows, const QRect& place) {
    auto* list = new QListWidget(parent);
    for (int i = 1; i <= rows; ++i)
        list->addItem(QStringLiteral("%1 %2").arg(prefix).arg(i));
    if (rows > 0) list->setCurrentRow(0);
    list->setGeometry(place);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(12);
    font.setStyleHint(QFont::Serif);
    QApplication::setFont(font);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.menuBar()->addAction(QStringLiteral("Exit"));
    window.menuBar()->addAction(QStringLiteral("Color"));
    auto* canvas = new QWidget(&window);
    canvas->setFixedSize(742, 465);
    QPalette green = canvas->palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    canvas->setPalette(green);
    canvas->setAutoFillBackground(true);
    window.setCentralWidget(canvas);

    listBox(canvas, QStringLiteral("Израз"), 40, twips(120, 480, 3135, 2055));
    listBox(canvas, QStringLiteral("Expression"), 40, twips(3360, 480, 5575, 2055));
    listBox(canvas, QString(), 0, twips(840, 2640, 9375, 1485));
    auto* label = new QLabel(QStringLiteral("Оставащи:"), canvas);
    label->setGeometry(twips(4440, 0, 1455, 375));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const char* captions[] = {"Избрах", "Върни", "Оцени", "Обясни"};
    const QRect places[] = {twips(1200, 4200, 1215, 375), twips(4680, 4200, 1215, 375),
                            twips(8400, 4200, 1215, 375), twips(9720, 50, 1215, 375)};
    for (int i = 0; i < 4; ++i)
        (new QPushButton(QString::fromUtf8(captions[i]), canvas))->setGeometry(places[i]);
    auto* explanation = new QPlainTextEdit(canvas);
    explanation->setGeometry(twips(1800, 4680, 9135, 2055));
    explanation->setReadOnly(true);
    explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    explanation->setPlainText(
        QStringLiteral("Това е тест с двойки изрази.\nИзберете израз в левия списък и "
                       "неговата двойка в десния.\nНатиснете „Избрах“.\nВърнете грешен "
                       "избор с „Върни“ и завършете с „Оцени“."));
    auto* picture = new QLabel(canvas);
    picture->setGeometry(twips(120, 4680, 1575, 1335));
    picture->setFrameShape(QFrame::Box);
    if (argc > 1) {
        QImageReader reader(QString::fromLocal8Bit(argv[1]));
        reader.setAutoTransform(true);
        reader.setScaledSize(reader.size().scaled(picture->size(), Qt::KeepAspectRatio));
        picture->setPixmap(QPixmap::fromImage(reader.read()));
    }
    window.show();
    return QApplication::exec();
}
