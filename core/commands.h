// core/commands.h
#pragma once

// Every command routine, grouped by the file that owns it.  Each takes
// nothing and returns nothing; the command table in core/command_table.cpp
// names them in listing order.

// core/startup.cpp
void ExitMirl();                        // exit-mirl
void PauseMirl();                       // pause-mirl
void SuspendMirl();                     // suspend-mirl
void ReinitializeTerminal();            // reinitialize-terminal
void RingTheBell();                     // ring-the-bell

// core/keymaps.cpp
void Prefix1();                         // Prefix-1
void Prefix2();                         // Prefix-2
void FourTimes();                       // four-times
void InitBindings();                    // init-bindings

// core/terminal_keys.cpp
void Vt100ArrowKeys();                  // vt100-arrow-keys

// text/buffer_commands.cpp
void EraseBuffer();                     // erase-buffer
void FindFileCommand();                 // find-file
void KillBuffer();                      // kill-buffer
void ListBuffers();                     // list-buffers
void ListKeys();                        // list-keys
void MakeBufferUnmodified();            // make-buffer-unmodified
void SelectBuffer();                    // select-buffer
void VisitFile();                       // visit-file

// text/mark.cpp
void ExchangePointAndMark();            // exchange-point-and-mark
void PopMark();                         // pop-mark
void SetMarkCommand();                  // set-mark

// display/window_commands.cpp
void DeleteCurrentWindow();             // delete-current-window
void DeleteOtherWindows();              // delete-other-windows
void FindFileInOtherWindow();           // find-file-in-other-window
void GrowWindow();                      // grow-window
void NextWindow();                      // next-window
void NumberLinesInWindow();             // number-lines-in-window
void PageNextWindow();                  // page-next-window
void PreviousWindow();                  // previous-window
void ScrollDown();                      // scroll-down
void ScrollUp();                        // scroll-up
void ShrinkWindow();                    // shrink-window
void SplitCurrentWindow();              // split-current-window

// display/screen_commands.cpp
void ClearAndRedraw();                  // clear-and-redraw
void NextPage();                        // next-page
void PreviousPage();                    // previous-page
void RedrawDisplay();                   // redraw-display

// edit/insert.cpp
void CharToOctalInsert();               // char-to-octal-insert
void Newline();                         // newline
void NewlineAndBackup();                // newline-and-backup
void NewlineAndIndent();                // newline-and-indent
void QuoteChar();                       // quote-char
void ReplaceChar();                     // replace-char
void SelfInsert();                      // self-insert

// edit/indent.cpp
void BraceMagic();                      // brace-magic
void CTab();                            // c-tab
void ParenFlash();                      // paren-flash
void TextInsert();                      // text-insert

// edit/kill.cpp
void CopyRegion();                      // copy-region
void DeleteBlankLinesAroundPoint();     // delete-blank-lines-around-point
void DeleteNextChar();                  // delete-next-char
void DeleteNextWord();                  // delete-next-word
void DeletePreviousChar();              // delete-previous-char
void DeletePreviousWord();              // delete-previous-word
void DeleteToKillbuffer();              // delete-to-killbuffer
void DeleteWhiteSpace();                // delete-white-space
void KillToEndOfLine();                 // kill-to-end-of-line
void Yank();                            // yank
void YankPop();                         // yank-pop

// edit/undo.cpp
void Undo();                            // undo

// edit/motion.cpp
void BackwardChar();                    // backward-char
void BackwardWord();                    // backward-word
void BeginningOfFile();                 // beginning-of-file
void BeginningOfLine();                 // beginning-of-line
void BeginningOfSentence();             // beginning-of-sentence
void BeginningOfWindow();               // beginning-of-window
void EndOfFile();                       // end-of-file
void EndOfLine();                       // end-of-line
void EndOfSentence();                   // end-of-sentence
void EndOfWindow();                     // end-of-window
void FirstNonBlank();                   // first-non-blank
void ForwardChar();                     // forward-char
void ForwardWord();                     // forward-word
void GotoLine();                        // goto-line
void NextLine();                        // next-line
void PreviousLine();                    // previous-line

// edit/words.cpp
void BackwardParen();                   // backward-paren
void CaseRegionLower();                 // case-region-lower
void CaseRegionUpper();                 // case-region-upper
void CaseWordCapitalize();              // case-word-capitalize
void CaseWordLower();                   // case-word-lower
void CaseWordUpper();                   // case-word-upper
void ForwardParen();                    // forward-paren
void JustifyParagraph();                // justify-paragraph
void StringLength();                    // string-length
void TransposeChars();                  // transpose-chars

// search/replace.cpp
void QueryReplaceSearch();              // query-replace-search
void ReplaceSearch();                   // replace-search

// search/search_commands.cpp
void SearchForward();                   // search-forward
void SearchReverse();                   // search-reverse

// search/isearch.cpp
void ISearchForward();                  // i-search-forward
void ISearchReverse();                  // i-search-reverse

// files/file_commands.cpp
void AppendRegion();                    // append-region
void InsertFile();                      // insert-file
void ReadFile();                        // read-file
void WriteCurrentFile();                // write-current-file
void WriteModifiedFiles();              // write-modified-files
void WriteNamedFile();                  // write-named-file
void WriteRegion();                     // write-region

// files/tags.cpp
void FindTagCommand();                  // find-tag

// extended/named_commands.cpp
void Apropos();                         // apropos
void BindMacroToKey();                  // bind-macro-to-key
void BindToKey();                       // bind-to-key
void BufferPosition();                  // buffer-position
void DescribeCommand();                 // describe-command
void DescribeKey();                     // describe-key
void ExecuteExtendedCommand();          // execute-extended-command
void SetQuoteCharacters();              // set-quote-characters
void Source();                          // source

// extended/variable_commands.cpp
void Print();                           // print
void Set();                             // set

// extended/macro_commands.cpp
void ExecuteKeyboardMacro();            // execute-keyboard-macro
void ExecuteMacro();                    // execute-macro
void NameKeyboardMacro();               // name-keyboard-macro
void ReadMacrosFromFile();              // read-macros-from-file
void StartRemembering();                // start-remembering
void StopRemembering();                 // stop-remembering
void WriteMacrosToFile();               // write-macros-to-file
