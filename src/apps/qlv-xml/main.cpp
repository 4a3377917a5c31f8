// The XML browser as a program of its own: one document, named on the command line, in one window.

#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/standalonehost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("QLV-XML");
    kelo::StandaloneHost host;
    kelo::XmlBrowserWindow window(host);
    window.show();
    if (const QString path = kelo::CommandLineDocument(QApplication::arguments()); !path.isEmpty())
        window.OpenDocument(path);
    return QApplication::exec();
}
