/*
 * Supplies the text of the demo folder's services.ini as one string with CRLF line ends. The text
 * is a settings file whose ';' lines document each key: [Report] pairs each report program name
 * with an executable path, and [BankTransfer] gives a client root and a local root.
 */
#pragma once
// The demo folder's "services.ini": the installation settings of the report printing and
// of the bank-transfer file chooser, written with comments so that it serves as the
// example an installation starts from.

#include <QString>

namespace demo {

// Returns the whole file as one literal, and every line ends in \r\n, the last one included. The
// doubled backslash in the comment text is a C++ escape, so the file itself holds a single '\'.
// Adjacent literals join into one string, so the long merge-program line is still one line of the
// file.
inline QString servicesIniText() {
    return QStringLiteral(
        "; services.ini - installation settings of printing and of the transfer file chooser.\r\n"
        "; Lines starting with ';' are comments. A path may be absolute or relative to the\r\n"
        "; program folder; '\\' is read as '/'.\r\n"
        ";\r\n"
        "; [Report]: the executables that stand in for the outside report programs. The key\r\n"
        "; is the program name the system uses; the value names the executable that is\r\n"
        "; started in its place, from an argument list (no shell, no search path):\r\n"
        ";   wfrfv10.exe      viewer and printer:  /c <work folder>/WfdCom.dat\r\n"
        ";   WrVb6Viewer.exe  second viewer:       /c ./TMP/WfdCom.dat\r\n"
        ";   wfrimg10.exe     merge program:       <work folder>/tmp.wfd /c <work "
        "folder>/WfdCom.dat\r\n"
        ";                    (waited for; it must write tmp.wfd and end with exit code 0)\r\n"
        "; The work folder is SYSTEM_TMP of Massage.ini. Each program finds the window state\r\n"
        "; it is asked for in SORVELTA_SHOW_COMMAND (2 minimized, 3 maximized). A program\r\n"
        "; that is missing here or on disk makes the print fail with a reason in CsErrStr.\r\n"
        "[Report]\r\n"
        "wfrfv10.exe=/opt/wingform/bin/wfrfv10\r\n"
        "WrVb6Viewer.exe=/opt/wingform/bin/wrvb6viewer\r\n"
        "wfrimg10.exe=/opt/wingform/bin/wfrimg10\r\n"
        "\r\n"
        "; [BankTransfer]: the root of the folder tree of the transfer file chooser, which\r\n"
        "; makes 受信フォルダ, 送信フォルダ and CSVフォルダ below it. ClientRoot is the\r\n"
        "; user's own computer as the remote desktop session reaches it; LocalRoot is used\r\n"
        "; instead when a file test.qov lies beside the program.\r\n"
        "[BankTransfer]\r\n"
        "ClientRoot=/mnt/tsclient/c/qov\r\n"
        "LocalRoot=qov\r\n");
}

}  // namespace demo
