// Loading a web page in headless Chromium and reading back what a reader's browser shows: the
// rendered text of its <pre> and the computed colours of every run of cells.
//
// A small harness page (test-only; the product pages hold no script) loads the page in a frame,
// reads the frame's document through the DOM, and writes what it found into its own document,
// which --dump-dom prints. Both are files of one directory, which
// --allow-file-access-from-files lets count as one origin.
#pragma once

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {

// The browser to run: chromium or chromium-browser from the PATH; empty when there is none.
inline std::string ChromiumPath() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    int status = -1;
    const std::string path =
        tmux_detail::Run({"sh", "-c", std::string("command -v ") + name}, &status);
    if (status == 0 && !path.empty()) return path.substr(0, path.find('\n'));
  }
  return "";
}

// Chromium's arguments for a headless run with a profile of its own in `profile`.
inline std::vector<std::string> ChromiumCommand(const std::string& profile) {
  std::vector<std::string> command = {ChromiumPath(),
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + profile};
  // Chromium's sandbox refuses to start as root; it stays on for everyone else.
  if (geteuid() == 0) command.push_back("--no-sandbox");
  return command;
}

struct RenderedCell {
  std::string colour;      // computed color, "rgb(255, 85, 85)"
  std::string background;  // computed background-color (the <pre>'s where the cell has none)
  std::string animation;   // computed animation-name, "none" when it does not blink
};

struct RenderedPage {
  std::string error;              // what went wrong in the harness; empty when the page was read
  int pres = 0;                   // <pre> elements in the page
  int scripts = 0;                // <script> elements
  int others = 0;                 // elements in the body other than <pre> and <span>
  bool reducedMotion = false;     // the page saw prefers-reduced-motion: reduce
  std::string background;         // the <pre>'s computed background-color
  std::vector<std::string> text;  // the <pre>'s rendered text, line by line (UTF-8)
  std::vector<std::vector<RenderedCell>> cells;  // [row - 1][column - 1]
  std::string fontSize;                          // the <pre>'s computed font-size, "12px"
  std::string preHidden;                         // its aria-hidden
  bool pageFits = false;                         // the page itself is no wider than the frame
  bool bulletinScrolls = false;                  // the <pre> scrolls sideways inside it
  bool bulletinScrollsDown = false;              // the <pre> scrolls up and down inside it
  // How far the last line's characters reach below what the <pre> shows above its own
  // horizontal scroll bar, in CSS pixels (0 or less when the line is seen whole).
  double lastLineHidden = 0;
  std::vector<std::string> dataBoxes;  // per hidden data section: "width height"
  std::vector<std::string> times;      // every <time>'s datetime
  // Per table: its caption, then its rows, a header cell's text marked with a leading "#".
  std::vector<std::vector<std::vector<std::string>>> tables;
  std::vector<std::string> captions;
};

namespace browser_detail {

constexpr const char* kHarness = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body>
<iframe id="page" src="PAGE" width="WIDTH" height="900"></iframe>
<pre id="out"></pre>
<script>
const frame = document.getElementById('page');
frame.addEventListener('load', () => {
  const out = [];
  const put = (...fields) => out.push(fields.map(f => encodeURIComponent(String(f))).join(' '));
  try {
    const doc = frame.contentDocument;
    const win = frame.contentWindow;
    const pres = doc.querySelectorAll('pre');
    put('pres', pres.length);
    put('scripts', doc.scripts.length);
    put('others', [...doc.body.querySelectorAll('*')]
                      .filter(e => e.tagName !== 'SPAN' && e.tagName !== 'PRE' &&
                                   !e.closest('.kv-data')).length);
    put('reduced', win.matchMedia('(prefers-reduced-motion: reduce)').matches);
    const pre = pres[0];
    put('background', win.getComputedStyle(pre).backgroundColor);
    put('fontSize', win.getComputedStyle(pre).fontSize);
    put('preHidden', pre.getAttribute('aria-hidden'));
    put('scrolls', doc.documentElement.scrollWidth <= doc.documentElement.clientWidth,
        pre.scrollWidth > pre.clientWidth);
    // The lowest characters (the last line's), against the <pre>'s visible inside.
    const range = doc.createRange();
    range.selectNodeContents(pre);
    const inside = pre.getBoundingClientRect().top + pre.clientTop + pre.clientHeight;
    put('down', pre.scrollHeight > pre.clientHeight,
        Math.max(...[...range.getClientRects()].map(r => r.bottom)) - inside);
    for (const data of doc.querySelectorAll('.kv-data')) {
      const rect = data.getBoundingClientRect();
      put('dataBox', rect.width, rect.height, data.getAttribute('aria-hidden'));
    }
    for (const time of doc.querySelectorAll('time')) put('time', time.getAttribute('datetime'));
    for (const table of doc.querySelectorAll('table')) {
      put('table', table.caption ? table.caption.textContent : '');
      for (const row of table.querySelectorAll('tr')) {
        put('row', ...[...row.cells].map(c => (c.tagName === 'TH' ? '#' : '') + c.textContent));
      }
    }
    for (const line of pre.innerText.split('\n')) put('text', line);
    let row = 1, column = 1;
    for (const node of pre.childNodes) {
      if (node.nodeType !== Node.ELEMENT_NODE) {
        for (const ch of node.textContent) {
          if (ch === '\n') { row++; column = 1; } else { put('loose', row, column); column++; }
        }
        continue;
      }
      const style = win.getComputedStyle(node);
      const animation = style.animationName;
      // The colours themselves, not a moment of the blinking.
      for (const a of node.getAnimations()) { a.pause(); a.currentTime = 0; }
      const length = [...node.textContent].length;
      put('cells', row, column, length, style.color, style.backgroundColor, animation);
      column += length;
    }
  } catch (e) {
    put('error', e);
  }
  document.getElementById('out').textContent = out.join('\n');
});
</script>
</body></html>
)";

inline std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(PercentDecoded(field));
  return fields;
}

}  // namespace browser_detail

// Loads `page` (a file in `directory`) in headless Chromium, with the reader's setting for
// reduced motion on or off, and reads it back.
inline RenderedPage RenderInChromium(const ScratchDir& directory, const std::string& page,
                                     bool reducedMotion, int width = 1200) {
  std::string harness = browser_detail::kHarness;
  harness.replace(harness.find("PAGE"), 4, page);
  harness.replace(harness.find("WIDTH"), 5, std::to_string(width));
  WriteBytes(directory.File("harness.html"), harness);
  ScratchDir profile;
  std::vector<std::string> command = ChromiumCommand(profile.Path());
  command.push_back("--allow-file-access-from-files");
  if (reducedMotion) command.push_back("--force-prefers-reduced-motion");
  command.push_back("--dump-dom");
  command.push_back("file://" + directory.File("harness.html"));
  const std::string dom = tmux_detail::Run(command);

  RenderedPage rendered;
  const std::string open = "<pre id=\"out\">";
  const std::size_t start = dom.find(open);
  const std::size_t end = dom.find("</pre>", start);
  if (start == std::string::npos || end == std::string::npos) {
    rendered.error = "no harness output: " + dom.substr(0, 200);
    return rendered;
  }
  std::istringstream lines(dom.substr(start + open.size(), end - start - open.size()));
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> f = browser_detail::Fields(line);
    if (f.empty()) continue;
    if (f[0] == "error" || f[0] == "loose") {
      rendered.error += line + "; ";
    } else if (f[0] == "pres") {
      rendered.pres = std::stoi(f[1]);
    } else if (f[0] == "scripts") {
      rendered.scripts = std::stoi(f[1]);
    } else if (f[0] == "others") {
      rendered.others = std::stoi(f[1]);
    } else if (f[0] == "background") {
      rendered.background = f[1];
    } else if (f[0] == "reduced") {
      rendered.reducedMotion = f[1] == "true";
    } else if (f[0] == "fontSize") {
      rendered.fontSize = f[1];
    } else if (f[0] == "preHidden") {
      rendered.preHidden = f[1];
    } else if (f[0] == "scrolls" && f.size() == 3) {
      rendered.pageFits = f[1] == "true";
      rendered.bulletinScrolls = f[2] == "true";
    } else if (f[0] == "down" && f.size() == 3) {
      rendered.bulletinScrollsDown = f[1] == "true";
      rendered.lastLineHidden = std::stod(f[2]);
    } else if (f[0] == "dataBox" && f.size() >= 3) {
      rendered.dataBoxes.push_back(f[1] + " " + f[2]);
    } else if (f[0] == "time") {
      rendered.times.push_back(f[1]);
    } else if (f[0] == "table") {
      rendered.captions.push_back(f.size() > 1 ? f[1] : "");
      rendered.tables.emplace_back();
    } else if (f[0] == "row" && !rendered.tables.empty()) {
      rendered.tables.back().emplace_back(f.begin() + 1, f.end());
    } else if (f[0] == "text") {
      rendered.text.push_back(f.size() > 1 ? f[1] : "");
    } else if (f[0] == "cells" && f.size() == 7) {
      const std::size_t row = std::stoul(f[1]), column = std::stoul(f[2]), count = std::stoul(f[3]);
      if (rendered.cells.size() < row) rendered.cells.resize(row);
      std::vector<RenderedCell>& cells = rendered.cells[row - 1];
      if (cells.size() < column - 1 + count) cells.resize(column - 1 + count);
      // A cell without a background of its own shows the <pre>'s.
      const std::string background = f[5] == "rgba(0, 0, 0, 0)" ? rendered.background : f[5];
      for (std::size_t i = 0; i < count; ++i) cells[column - 1 + i] = {f[4], background, f[6]};
    }
  }
  return rendered;
}

}  // namespace kv::testing
