// Scripts for the headless user agent: one action per line (or separated by
// ";"), each acting on the form on top of the modal loops when it runs.
//
//   click NAME                  a left click on the component (menu items too)
//   set NAME VALUE              replaces an edit's text (as pasting over all);
//                               on other controls sets the published property
//                               Value, or Text
//   type NAME TEXT              types TEXT key by key
//   check NAME on|off           a check box or radio button
//   check NAME INDEX on|off     an entry of a check list box or list view
//   select NAME INDEX|"text"    an entry of a list, combo box, list view, tree
//                               view or page control
//   key NAME|form KEY           Escape, Enter, Tab, Space, Backspace, Delete,
//                               Up, Down, Left, Right, Home, End, F1..F12, a
//                               letter or digit; modifiers as Shift+Tab, Ctrl+R
//   mouse NAME down|move|up X Y [left|right|middle]
//   wheel NAME DELTA            the wheel with the mouse over NAME
//   wait MS                     lets MS milliseconds pass on the clock
//   answer yes|no|ok|"text"     the answer to the next message, question,
//                               input or file dialog
//   close                       the close box of the form on top
//   list                        prints the components of the form on top:
//                               names, classes, texts, values, items, tab order
//
// Words with blanks are written in double quotes ("" or \" for a quote inside).
// Blank lines and lines starting with "#" are skipped. A step whose
// component is not there yet waits while timers can still change the forms.
// A message with only OK that a step's component is not on is acknowledged
// first; a question or input box there without its answer stops the run.
// An unknown name, a malformed line or an action the control refuses is a
// UserAgentError that names the line (FailUserAgent: printed once).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/user_agent.h"

namespace norv::ui {

// Parses the whole script first (malformed lines fail here).
std::shared_ptr<StepAgent> ParseUiScript(std::string_view text, std::string_view source_name);

}  // namespace norv::ui
