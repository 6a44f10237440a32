// Found before Qt's own copy for the invoice domain only: the domain is Qt Core code that
// the PDF renderer, the screens and the command-line tool share, so it must not grow a
// dependency on a GUI module.
#error "The invoice domain must not include Qt Widgets headers"
