#pragma once
// Reading a picture file from outside: whether a chosen file can become an entry's picture, and
// the picture itself at the size of the box that shows it. Qt's image readers decode; memory is
// bounded by their allocation limit and by reading a large picture at the box's size.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The extensions of the picture files the program offers and lists, lower-cased: every kind the
// installed Qt image plug-ins read (PNG, WebP, TIFF, SVG… where present), and "jpe", a JPEG
// that the reader recognises by its content.
const QStringList &ExtensionsImages();
// The open dialog's filter wherever a picture is chosen: "Images|*.bmp;*.jpg;*.gif;*.jpeg;*.jpe"
// followed by the other kinds of ExtensionsImages(), in alphabetical order.
QString FiltreImages();

// Reads a picture file for a box of that size (device pixels): a picture larger than the box is
// read at the box's size, so that one too large to be read whole (15000 × 15000) still shows. A
// null image when the file is no picture, or no plain file (a pipe is never opened).
QImage LireImage(const QString &path, const QSize &boite);

// Why a file chosen to become an entry's picture is refused, as the number of the message that
// says so: 122 not a plain file (a pipe, a device, a folder: never opened, so a pipe cannot
// block), 121 a plain file that is no readable picture. 0 when it may be brought in; a file
// that does not exist is left to the copy, which fails without a word.
int RefusImageImportee(const QString &source);
