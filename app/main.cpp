#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QApplication::setApplicationVersion(QStringLiteral("1.3.3"));
    return 0;
}
