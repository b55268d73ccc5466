// The .xlsx reader past the archive: the input is the XML of the first sheet, then (after a line
// "@@") the shared strings, the styles and the workbook, each optional. They are packed, stored,
// into a workbook whose relationships name the pieces given, so that mutations reach the XML
// readers rather than dying on a checksum.
#include "XlsxFuzzSink.h"
#include "ZipPack.h"

#include <QList>
#include <cstddef>
#include <cstdint>

namespace {

const char *const kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char *const kSheetRel =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>";
const char *const kStringsRel =
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>";
const char *const kStylesRel =
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>";
const char *const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> pieces = input.split('\n');
    QList<QByteArray> xml(1);
    for (const QByteArray &line : pieces) {
        if (line == "@@" && xml.size() < 4) xml.append(QByteArray());
        else xml.last() += line + '\n';
    }
    QByteArray rels = kSheetRel;
    QList<QPair<const char *, QByteArray>> parts{{"_rels/.rels", kRels}, {"xl/worksheets/sheet1.xml", xml.value(0)}};
    if (xml.size() > 1) {
        parts.append({"xl/sharedStrings.xml", xml[1]});
        rels += kStringsRel;
    }
    if (xml.size() > 2) {
        parts.append({"xl/styles.xml", xml[2]});
        rels += kStylesRel;
    }
    parts.append({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    parts.append({"xl/workbook.xml", xml.size() > 3 ? xml[3] : QByteArray(kWorkbook)});
    XlsxFuzzSink::read(ZipPack::stocke(parts));
    return 0;
}
