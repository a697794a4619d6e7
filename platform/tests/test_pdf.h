// Small PDF documents written for the picture, PDF and recognition tests
// and the benchmarks: text pages in Helvetica or Courier, and scanned pages
// (one gray picture filling the page).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace coffer::testing {

struct PdfText {
  double x = 0;  // points from the left
  double y = 0;  // baseline, points from the top
  double size = 12;
  std::string text;  // Latin-1 range only
  bool mono = false;
};

struct PdfTestPage {
  double width = 595;
  double height = 842;
  std::vector<PdfText> texts;
};

// A literal PDF string ends at its closing parenthesis and takes a backslash as an escape, so
// these three characters get a backslash in front: "a(b" becomes "a\(b". Other bytes pass
// unchanged.
inline std::string pdfEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A PDF 1.4 document with one page per entry of `pages`, text in Helvetica
// or Courier.
inline std::string makePdf(const std::vector<PdfTestPage>& pages) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  // Fixed notation with two decimals, since PDF numbers have no exponent form.
  const auto number = [](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return std::string(buffer);
  };
  // Objects 1 to 4 are fixed, and the references written out below rely on this order. Page k,
  // counted from 0, becomes object 5 + 2k and its content, pushed right after it, 6 + 2k.
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, written below
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (const PdfTestPage& page : pages) {
    std::string content;
    // PDF measures y from the bottom, so a baseline 30 points down a 210-point page is written as
    // 180.00. Each BT starts with a fresh text matrix, so each Td counts from the page's corner
    // and not from the text before.
    for (const PdfText& t : page.texts)
      content += "BT /" + std::string(t.mono ? "F2" : "F1") + " " + number(t.size) + " Tf " +
                 number(t.x) + " " + number(page.height - t.y) + " Td (" + pdfEscaped(t.text) +
                 ") Tj ET\n";
    const std::size_t pageObject = objects.size() + 1;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.width) + " " +
                      number(page.height) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> " +
                      "/Contents " + std::to_string(pageObject + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    kids += std::to_string(pageObject) + " 0 R ";
  }
  // The page numbers are known only now; two pages give /Kids [5 0 R 7 0 R ] /Count 2.
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset must point at the object's number, so it is taken before the append. The first
    // one is 9, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[32];
    // Readers find an entry by its position, so each must be exactly 20 bytes, the space before
    // the newline included.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A one-page scan: `gray` (width × height bytes, rows top to bottom) filling
// a page of its size at `dpi`, uncompressed.
inline std::string makeScannedPdf(std::span<const std::uint8_t> gray, int width, int height,
                                  double dpi) {
  const auto number = [](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return std::string(buffer);
  };
  // 72 points to the inch: 1240 pixels at 300 dpi give 297.6 points. `dpi` must not be zero.
  const double w = width * 72.0 / dpi, h = height * 72.0 / dpi;
  // An image is drawn into a unit square with its first row on top, so scaling alone fills the
  // page and no flip is needed.
  const std::string content = "q " + number(w) + " 0 0 " + number(h) + " 0 0 cm /Im1 Do Q\n";
  // The references name objects by number, so the order here is fixed. The picture's bytes are
  // copied by length, zeros included; `gray` must hold width × height of them to match the size
  // stated.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(w) + " " + number(h) +
          "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
          std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
          std::to_string(gray.size()) + " >>\nstream\n" +
          std::string(reinterpret_cast<const char*>(gray.data()), gray.size()) + "\nendstream"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A view, not a copy: `text` must outlive it. A temporary lasts only to the end of the full
// expression.
inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace coffer::testing
