/*
 * Appends the pieces of the shared lines to a Line that the caller supplies, without adding a line
 * end. Every rule and boxed line starts with the margin and left border and no colour switch, so
 * the outline's colour must already be on. The boxed text lines switch back to it before their
 * right border, which lets the next line start the same way.
 */
#include "bulletin/common_lines.h"

#include <cstdio>

#include "shell/program.h"

namespace kv::bulletin {

void FullRule(Line& line, const Box& box, char left, char fill, char right) {
  line.Put(box.margin).Put(left).Repeat(box.inner, fill).Put(right);
}

void ColumnRule(Line& line, const Box& box, std::initializer_list<std::size_t> widths,
                const RuleGlyphs& glyphs) {
  line.Put(box.margin).Put(glyphs.left);
  bool first = true;
  // `join` goes only between columns, so the widths plus one per join must equal box.inner for the
  // borders to line up: widths 10, 20 and 30 fill 62 characters.
  for (std::size_t width : widths) {
    if (!first) line.Put(glyphs.join);
    first = false;
    line.Repeat(width, glyphs.fill);
  }
  line.Put(glyphs.right);
}

void TitleLine(Line& line, const Box& box, const TitleLayout& layout) {
  const Colour red = Fixed(Highlight::kRed), yellow = Fixed(Highlight::kYellow);
  line.Put(box.margin).Put(box::kVertical);
  // Both runs of blanks go into the same line, each marked with the flavours that show it, so one
  // Line serves them all.
  if (layout.ownPlainLayout) {
    line.In(Keep(), Shown::kInColour).Repeat(layout.before, ' ');
    line.In(Keep(), Shown::kInPlain).Repeat(layout.plainBefore, ' ');
  } else {
    line.Repeat(layout.before, ' ');
  }
  line.In(red).Put("Vek K").In(yellow).Put("ol-").In(red).Put("V").In(yellow).Put("ane ");
  line.In(Fixed(Highlight::kGreen)).Put(layout.utility).Put(shell::ProgramVersion);
  line.In(yellow).Put("  ").Put(shell::MakerNotice);
  if (layout.ownPlainLayout) {
    line.In(Keep(), Shown::kInColour).Repeat(layout.after, ' ');
    line.In(Keep(), Shown::kInPlain).Repeat(layout.plainAfter, ' ');
  } else {
    line.Repeat(layout.after, ' ');
  }
  line.In(box.outline).Put(box::kVertical);
}

void SysopLine(Line& line, const Box& box, std::string name, const SysopColours& colours) {
  // Padding comes before the cut, so the name never exceeds box.inner and the unsigned
  // subtractions below cannot wrap.
  if (name.size() % 2 == 1) name += ' ';
  // A name wider than the box is cut to it rather than pushing the border out.
  if (name.size() > box.inner) name.resize(box.inner);
  const std::size_t blanksBefore = (box.inner - name.size()) / 2;
  // Takes the remainder, so an odd blank falls on the right: 8 characters in a box of 77 get 34
  // before and 35 after.
  const std::size_t blanksAfter = box.inner - name.size() - blanksBefore;
  line.Put(box.margin).Put(box::kVertical);
  line.In(colours.before).Repeat(blanksBefore, ' ');
  line.In(colours.name).Put(name).Repeat(blanksAfter, ' ');
  line.In(box.outline).Put(box::kVertical);
}

void MakerLine(Line& line, const Box& box, const MakerLayout& layout) {
  // Split 3-3-4 below; substr throws if the text is shorter than the offset it is given.
  const std::string_view phone = shell::MakerPhoneDigits;
  const Colour red = Fixed(Highlight::kRed), yellow = Fixed(Highlight::kYellow);
  line.Put(box.margin).Put(box::kVertical).Repeat(layout.before, ' ');
  line.In(red).Put("Vek D").In(yellow).Put("evelopment ");
  line.In(red).Put("G").In(yellow).Put("roup").Put(layout.groupGap);
  line.In(red).Put(layout.bbs).In(yellow).Put(layout.colon);
  line.In(red).Put(layout.open).In(yellow).Put(phone.substr(0, 3));
  line.In(red).Put(layout.close).In(yellow).Put(layout.beforeMiddle).Put(phone.substr(3, 3));
  line.In(red).Put("-").In(yellow).Put(phone.substr(6, 4)).Put(' ');
  line.In(red).Put("HST V").In(yellow).Put(".").In(red).Put("32").In(yellow).Put("bis");
  line.Repeat(layout.after, ' ');
  line.In(box.outline).Put(box::kVertical);
}

void UpdateLine(Line& line, const Box& box, const UpdateLayout& layout, const UpdateStamp& stamp) {
  line.Put(box.margin).Put(box::kVertical);
  // Where the blanks stand relative to the colour switch decides whose background they show.
  if (!layout.beforeInText) line.Repeat(layout.before, ' ');
  line.In(layout.text);
  if (layout.beforeInText) line.Repeat(layout.before, ' ');
  line.Put(layout.label).In(layout.stamp).Put(stamp.date);
  line.In(layout.text).Put(" at ").In(layout.stamp).Put(stamp.time);
  if (layout.afterInStamp) line.Repeat(layout.after, ' ');
  line.In(box.outline);
  if (!layout.afterInStamp) line.Repeat(layout.after, ' ');
  line.Put(box::kVertical);
}

std::string UpdateTimeText(int hour, int minute) {
  // Hours 0 and 12 both leave remainder 0 and show as 12: 0 gives 12 AM, 12 gives 12 PM and 13
  // gives 1 PM.
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
  std::string result = text;
  // Seven characters means a one-digit hour; the added blank keeps the width at 8, so the right
  // border does not move.
  if (result.size() == 7) result += ' ';
  return result;
}

std::string UpdateDateText(const platform::DateTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year);
  return text;
}

}  // namespace kv::bulletin
