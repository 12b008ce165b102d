<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdAny</name>
    <message>
        <location filename="../../src/commands/cmdany.cpp" line="+36"/>
        <source>Failed to execute command &apos;%1&apos;</source>
        <translation>Befehl &apos;%1&apos; konnte nicht ausgeführt werden</translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message>
        <location filename="../../src/tabs/comparedialog.cpp" line="+31"/>
        <source>These values differ between the unit and the file.</source>
        <translation>Diese Werte unterscheiden sich zwischen Gerät und Datei.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>These values differ between the unit and the snapshot.</source>
        <translation>Diese Werte unterscheiden sich zwischen Gerät und Sicherungsstand.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only the checked rows are written; rows that do not fit the unit cannot be checked.</source>
        <translation>Nur die markierten Zeilen werden geschrieben; Zeilen, die nicht zum Gerät passen, lassen sich nicht markieren.</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>Differences</source>
        <translation>Unterschiede</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="-79"/>
        <source>In the unit</source>
        <translation>Im Gerät</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>In the file</source>
        <translation>In der Datei</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>In the snapshot</source>
        <translation>Im Sicherungsstand</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A: %1</source>
        <translation>A: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>B: %1</source>
        <translation>B: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>These values differ between A and B.</source>
        <translation>Diese Werte unterscheiden sich zwischen A und B.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 compared</source>
        <translation>%1 verglichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 differ</source>
        <translation>%1 verschieden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 alike</source>
        <translation>%1 gleich</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>In A</source>
        <translation>In A</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>In B</source>
        <translation>In B</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>%1 read from the file</source>
        <translation>%1 aus der Datei gelesen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 read from the snapshot</source>
        <translation>%1 aus dem Sicherungsstand gelesen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 to change</source>
        <translation>%1 zu ändern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 unchanged</source>
        <translation>%1 unverändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 read-only</source>
        <translation>%1 nur lesbar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 not in the unit</source>
        <translation>%1 nicht im Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 outside the range</source>
        <translation>%1 außerhalb des Bereichs</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 of the unit&apos;s own hardware</source>
        <translation>%1 der eigenen Hardware des Geräts</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This file comes from another unit: serial number %1, firmware %2.</source>
        <translation>Diese Datei stammt von einem anderen Gerät: Seriennummer %1, Firmware %2.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This snapshot comes from another unit: serial number %1, firmware %2.</source>
        <translation>Dieser Sicherungsstand stammt von einem anderen Gerät: Seriennummer %1, Firmware %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The connected unit has serial number %1, firmware %2. Its own hardware settings stay as they are.</source>
        <translation>Das verbundene Gerät hat die Seriennummer %1, Firmware %2. Die Einstellungen seiner eigenen Hardware bleiben, wie sie sind.</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>Comparison</name>
    <message>
        <location filename="../../src/unit/comparison.cpp" line="+56"/>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>1 point</source>
        <translation>1 Punkt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 points</source>
        <translation>%1 Punkte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 pair</source>
        <translation>1 Paar</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 pairs</source>
        <translation>%1 Paare</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1, other values</source>
        <translation>%1, andere Werte</translation>
    </message>
    <message>
        <location line="+277"/>
        <source>Parameter %1</source>
        <translation>Parameter %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>User curve</source>
        <translation>Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Temperature curve</source>
        <translation>Temperaturkennlinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The unit has no parameter %1.</source>
        <translation>Das Gerät hat keinen Parameter %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Belongs to the unit&apos;s own hardware; not carried over.</source>
        <translation>Gehört zur Hardware des Geräts; wird nicht übertragen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Read-only in the unit.</source>
        <translation>Im Gerät nur lesbar.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Outside the unit&apos;s range %1 to %2.</source>
        <translation>Außerhalb des Gerätebereichs %1 bis %2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sent as it stands; the unit cannot be read back for it.</source>
        <translation>Wird unverändert gesendet; das Gerät kann dafür nicht zurückgelesen werden.</translation>
    </message>
</context>
<context>
    <name>ConfigurationReader</name>
    <message>
        <location filename="../../src/unit/configurationreader.cpp" line="+103"/>
        <source>cannot be opened: %1</source>
        <translation>kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+11"/>
        <source>is larger than %1 bytes, far more than any configuration</source>
        <translation>ist größer als %1 Bytes, weit mehr als jede Konfiguration</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>is not well-formed XML: %1</source>
        <translation>ist kein wohlgeformtes XML: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>is empty</source>
        <translation>ist leer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ends too early: %1</source>
        <translation>endet zu früh: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>holds a tag or text longer than %1 bytes</source>
        <translation>enthält ein Tag oder einen Text länger als %1 Bytes</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>has a document type declaration</source>
        <translation>hat eine Dokumenttyp-Deklaration</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>holds more than %1 elements</source>
        <translation>enthält mehr als %1 Elemente</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>nests elements deeper than %1 levels</source>
        <translation>verschachtelt Elemente tiefer als %1 Ebenen</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>holds no element</source>
        <translation>enthält kein Element</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>has no &quot;parameters&quot; element</source>
        <translation>hat kein Element &quot;parameters&quot;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>has no parameters</source>
        <translation>hat keine Parameter</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>sets parameter %1 a second time (first on line %2)</source>
        <translation>setzt Parameter %1 ein zweites Mal (zuerst in Zeile %2)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>has no &quot;commands&quot; element</source>
        <translation>hat kein Element &quot;commands&quot;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>has no command lines</source>
        <translation>hat keine Befehlszeilen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>holds something other than a &quot;parameter&quot; element among the parameters</source>
        <translation>enthält unter den Parametern etwas anderes als ein Element &quot;parameter&quot;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>has a parameter without a number</source>
        <translation>hat einen Parameter ohne Nummer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>has a parameter without a value</source>
        <translation>hat einen Parameter ohne Wert</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>has a parameter number that is no integer</source>
        <translation>hat eine Parameternummer, die keine ganze Zahl ist</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>has a value for parameter %1 that is no 32-bit integer</source>
        <translation>hat für Parameter %1 einen Wert, der keine 32-Bit-Ganzzahl ist</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>holds something other than a &quot;command&quot; element among the commands</source>
        <translation>enthält unter den Befehlen etwas anderes als ein Element &quot;command&quot;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>has the command line %1, which is neither a user curve nor a temperature curve</source>
        <translation>hat die Befehlszeile %1, die weder eine Benutzerkennlinie noch eine Temperaturkurve ist</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
</context>
<context>
    <name>ConnectionPanel</name>
    <message>
        <location filename="../../src/tabs/connectionpanel.cpp" line="+24"/>
        <location line="+200"/>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location line="-170"/>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+74"/>
        <location line="+76"/>
        <location line="+70"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="-215"/>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+51"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Cannot connect to %1.</source>
        <translation>Keine Verbindung zu %1.</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>%1 is back. Connect to it again?</source>
        <translation>%1 ist wieder da. Erneut verbinden?</translation>
    </message>
    <message>
        <location line="+159"/>
        <source>%1 (gone)</source>
        <translation>%1 (fehlt)</translation>
    </message>
    <message>
        <location line="-232"/>
        <location line="+80"/>
        <location line="+21"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>Device communication timed out.</source>
        <translation>Zeitüberschreitung bei der Kommunikation mit dem Gerät.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The connection to %1 was lost. Check the device server and the network, and connect again.</source>
        <translation>Die Verbindung zu %1 ist verloren gegangen. Bitte Geräteserver und Netzwerk prüfen und neu verbinden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The connection to %1 was lost. Check the cable and connect again.</source>
        <translation>Die Verbindung zu %1 ist verloren gegangen. Bitte das Kabel prüfen und neu verbinden.</translation>
    </message>
</context>
<context>
    <name>DacPanel</name>
    <message>
        <location filename="../../src/tabs/dacpanel.cpp" line="+13"/>
        <source>DAC Adjustment</source>
        <translation>DAC-Abgleich</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>DAC output</source>
        <translation>DAC-Ausgang</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>DAC offset</source>
        <translation>DAC-Offset</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <location filename="../../src/link/deviceprivate.cpp" line="+103"/>
        <source>%1 is in use by another program.</source>
        <translation>%1 wird von einem anderen Programm verwendet.</translation>
    </message>
    <message>
        <location line="+151"/>
        <source>the port went away (unplugged, or closed at its other end)</source>
        <translation>die Schnittstelle ist weg (abgezogen oder am anderen Ende geschlossen)</translation>
    </message>
</context>
<context>
    <name>ExportRun</name>
    <message>
        <location filename="../../src/runs/exportrun.cpp" line="+26"/>
        <location line="+33"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-33"/>
        <source>Error while opening file %1</source>
        <translation>Fehler beim Öffnen der Datei %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The unit refused &quot;%1&quot;. The export was stopped; no file was written.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt. Der Export wurde beendet; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No unit is connected. Nothing was read and no file was written.</source>
        <translation>Kein Gerät verbunden. Es wurde nichts gelesen und keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 The export was stopped; no file was written.</source>
        <translation>%1 Der Export wurde beendet; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The export was cut off: the link was closed or the unit stopped answering. No file was written.</source>
        <translation>Der Export wurde abgebrochen: Die Verbindung wurde getrennt oder das Gerät antwortet nicht mehr. Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Configuration successfully exported.</source>
        <translation>Konfiguration erfolgreich exportiert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <location filename="../../src/tabs/historydialog.cpp" line="+32"/>
        <source>Configuration History</source>
        <translation>Konfigurationsverlauf</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Snapshots</source>
        <translation>Sicherungsstände</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Reason</source>
        <translation>Anlass</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Differences from the unit</source>
        <translation>Unterschiede zum Gerät</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+181"/>
        <location line="+4"/>
        <location line="+13"/>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>Compare with File...</source>
        <translation>Mit Datei vergleichen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Restore...</source>
        <translation>Wiederherstellen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>No unit is connected.</source>
        <translation>Kein Gerät verbunden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Another transfer is running; open the history again when it has ended.</source>
        <translation>Eine andere Übertragung läuft; öffnen Sie den Verlauf erneut, wenn sie beendet ist.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reading the unit...</source>
        <translation>Gerät wird gelesen...</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The unit could not be read.</source>
        <translation>Das Gerät konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Asking the store %1 for this unit&apos;s snapshots...</source>
        <translation>Frage den Speicher %1 nach den Schnappschüssen dieser Einheit...</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The store %1 cannot be reached (%2); only this station&apos;s snapshots are listed.</source>
        <translation>Der Speicher %1 ist nicht erreichbar (%2); nur die Schnappschüsse dieser Station sind aufgeführt.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>There are no snapshots of this unit (%1) yet.</source>
        <translation>Von diesem Gerät (%1) gibt es noch keine Sicherungsstände.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Snapshots of this unit (%1) from every station sharing %2, newest first.</source>
        <translation>Schnappschüsse dieser Einheit (%1) von allen Stationen, die %2 teilen, die neuesten zuerst.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Snapshots of this unit (%1), newest first, in %2.</source>
        <translation>Sicherungsstände dieses Geräts (%1), neueste zuerst, in %2.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>unreadable</source>
        <translation>unlesbar</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>this station</source>
        <translation>diese Station</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the file %1</source>
        <translation>die Datei %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the snapshot of %1 (%2) by station %3</source>
        <translation>den Schnappschuss vom %1 (%2) von Station %3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the snapshot of %1 (%2)</source>
        <translation>der Sicherungsstand vom %1 (%2)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The unit holds what this snapshot holds.</source>
        <translation>Das Gerät enthält, was dieser Sicherungsstand enthält.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Both hold the same configuration.</source>
        <translation>Beide enthalten dieselbe Konfiguration.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Compare with File</source>
        <translation>Mit Datei vergleichen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1 is not a configuration that can be compared: %2</source>
        <translation>%1 ist keine Konfiguration, die verglichen werden kann: %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>File %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Save Snapshot As</source>
        <translation>Sicherungsstand speichern unter</translation>
    </message>
    <message>
        <location line="-62"/>
        <location line="+62"/>
        <source>Configuration files (*.xml)</source>
        <translation>Konfigurationsdateien (*.xml)</translation>
    </message>
    <message>
        <location line="-42"/>
        <location line="+51"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
</context>
<context>
    <name>IdentityRun</name>
    <message>
        <location filename="../../src/runs/identityrun.cpp" line="+98"/>
        <source>the firmware version read differently each time: &quot;%1&quot;</source>
        <translation>die Firmware-Version wurde jedes Mal anders gelesen: &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>parameter %1 read differently each time: %2</source>
        <translation>Parameter %1 wurde jedes Mal anders gelesen: %2</translation>
    </message>
</context>
<context>
    <name>ImportRun</name>
    <message>
        <location filename="../../src/runs/importrun.cpp" line="+17"/>
        <source>XML error</source>
        <translation>XML-Fehler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error while processing input data.</source>
        <translation>Fehler beim Verarbeiten der Eingabedaten.</translation>
    </message>
</context>
<context>
    <name>ImportSession</name>
    <message>
        <location filename="../../src/runs/importsession.cpp" line="+44"/>
        <source>XML error</source>
        <translation>XML-Fehler</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Error while processing input data.</source>
        <translation>Fehler beim Verarbeiten der Eingabedaten.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>No unit is connected. Nothing was sent.</source>
        <translation>Kein Gerät verbunden. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The unit already holds this configuration. Nothing was written.</source>
        <translation>Das Gerät enthält diese Konfiguration bereits. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The link to the unit was lost during the review. Nothing was written.</source>
        <translation>Die Verbindung zum Gerät ging während der Prüfung verloren. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="-48"/>
        <source>The unit could not be read. Nothing was written.</source>
        <translation>Das Gerät konnte nicht gelesen werden. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="-46"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>%1
%2 of the %3 chosen lines reached the unit.</source>
        <translation>%1
%2 der %3 gewählten Zeilen haben das Gerät erreicht.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Snapshot restored.</source>
        <translation>Sicherungsstand wiederhergestellt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configuration successfully imported.</source>
        <translation>Konfiguration erfolgreich importiert.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Everything was written, but the unit could not be read back to check it.</source>
        <translation>Alles wurde geschrieben, aber das Gerät konnte zur Prüfung nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Snapshot restored. Reading back shows that the unit holds every value written.</source>
        <translation>Sicherungsstand wiederhergestellt. Das Zurücklesen zeigt, dass das Gerät jeden geschriebenen Wert enthält.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configuration successfully imported. Reading back shows that the unit holds every value written.</source>
        <translation>Konfiguration erfolgreich importiert. Das Zurücklesen zeigt, dass das Gerät jeden geschriebenen Wert enthält.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The unit does not hold everything that was written:</source>
        <translation>Das Gerät enthält nicht alles, was geschrieben wurde:</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+14"/>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>%1: the unit holds %2 instead of %3</source>
        <translation>%1: Das Gerät enthält %2 statt %3</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Every row that differs was left out, so nothing was written:</source>
        <translation>Jede abweichende Zeile wurde ausgelassen, daher wurde nichts geschrieben:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The values are not saved in the unit yet: Save stores them. Switched off before that, the unit forgets them.</source>
        <translation>Die Werte sind noch nicht im Gerät gespeichert: Speichern legt sie ab. Wird das Gerät vorher ausgeschaltet, vergisst es sie.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
</context>
<context>
    <name>LimitsPanel</name>
    <message>
        <location filename="../../src/tabs/limitspanel.cpp" line="+29"/>
        <source>Lower output value</source>
        <translation>Unterer Ausgangswert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Upper output value</source>
        <translation>Oberer Ausgangswert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lower distance limit</source>
        <translation>Untere Abstandsgrenze</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Upper distance limit</source>
        <translation>Obere Abstandsgrenze</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output Range</source>
        <translation>Ausgangsbereich</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+16"/>
        <source>Upper</source>
        <translation>Oben</translation>
    </message>
    <message>
        <location line="-12"/>
        <location line="+16"/>
        <source>Lower</source>
        <translation>Unten</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Lower switching threshold</source>
        <translation>Untere Schaltschwelle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Upper switching threshold</source>
        <translation>Obere Schaltschwelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Digital-Output Thresholds</source>
        <translation>Schaltschwellen des Digitalausgangs</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Read the distance into: %1</source>
        <translation>Abstand übernehmen in: %1</translation>
    </message>
</context>
<context>
    <name>LinkStatusLabel</name>
    <message>
        <location filename="../../src/controls/linkstatuslabel.cpp" line="+17"/>
        <source>State of the link</source>
        <translation>Zustand der Verbindung</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: not connected | repeated %2, NAK %3, refused %4, timed out %5</source>
        <translation>%1: nicht verbunden | wiederholt %2, NAK %3, abgelehnt %4, Zeitüberschreitung %5</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: %2 requests/s, %3 ms | repeated %4, NAK %5, refused %6, timed out %7</source>
        <translation>%1: %2 Anfragen/s, %3 ms | wiederholt %4, NAK %5, abgelehnt %6, Zeitüberschreitung %7</translation>
    </message>
</context>
<context>
    <name>LiveValuesPanel</name>
    <message>
        <location filename="../../src/tabs/livevaluespanel.cpp" line="+48"/>
        <source>Board Temperature</source>
        <translation>Platinentemperatur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sensor Temperature</source>
        <translation>Sensortemperatur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>DAC Output</source>
        <translation>DAC-Ausgang</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../src/app/mainwindow.cpp" line="+118"/>
        <source>Ulvaris Configurator [%1]</source>
        <translation>Ulvaris Konfigurator [%1]</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The unit refused &quot;%1&quot;.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt.</translation>
    </message>
    <message>
        <location line="+43"/>
        <location line="+10"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>A configuration is being written to the unit. Closing now stops it and leaves the unit with only part of it. Close anyway?</source>
        <translation>Gerade wird eine Konfiguration in das Gerät geschrieben. Schließen bricht das ab, und das Gerät behält nur einen Teil davon. Trotzdem schließen?</translation>
    </message>
    <message>
        <location line="-136"/>
        <source>Not saved in the unit</source>
        <translation>Nicht im Gerät gespeichert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The unit holds values that it forgets when it is switched off. Save stores them.</source>
        <translation>Das Gerät hält Werte, die es beim Ausschalten vergisst. Speichern legt sie ab.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>No shared store</source>
        <translation>Kein gemeinsamer Speicher</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>The setting %1 names no store: %2</source>
        <translation>Die Einstellung %1 nennt keinen Speicher: %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Store unreachable: %1 kept here</source>
        <translation>Speicher nicht erreichbar: %1 hier aufbewahrt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The store %1 cannot be reached (%2). Snapshots are kept on this computer and go over when it answers again.</source>
        <translation>Der Speicher %1 ist nicht erreichbar (%2). Schnappschüsse werden auf diesem Rechner aufbewahrt und übertragen, sobald er wieder antwortet.</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>The temperature table has changes that are not saved in the unit. Close anyway?</source>
        <translation>Die Temperaturtabelle enthält Änderungen, die nicht im Gerät gespeichert sind. Trotzdem schließen?</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Close Anyway</source>
        <translation>Trotzdem schließen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The unit holds changes that are not saved in it. It forgets them when it is switched off. Save them in the unit before closing?</source>
        <translation>Das Gerät hält Änderungen, die nicht in ihm gespeichert sind. Beim Ausschalten vergisst es sie. Vor dem Schließen im Gerät speichern?</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Saving in the unit; the window closes when it has stored its settings.</source>
        <translation>Speichern im Gerät; das Fenster schließt sich, sobald es seine Einstellungen abgelegt hat.</translation>
    </message>
    <message>
        <location line="+27"/>
        <location line="+6"/>
        <location line="+33"/>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message numerus="yes">
        <location line="-38"/>
        <source>Wrong password. Please wait %n second(s) before the next try.</source>
        <translation>
            <numerusform>Falsches Passwort. Bitte %n Sekunde bis zum nächsten Versuch warten.</numerusform>
            <numerusform>Falsches Passwort. Bitte %n Sekunden bis zum nächsten Versuch warten.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Wrong password.</source>
        <translation>Falsches Passwort.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Trend</source>
        <translation>Trend</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Live values over time, their statistics and a recording (Ctrl+T)</source>
        <translation>Messwerte über der Zeit, ihre Statistik und eine Aufzeichnung (Strg+T)</translation>
    </message>
</context>
<context>
    <name>MeasureRun</name>
    <message>
        <location filename="../../src/runs/measurerun.cpp" line="+34"/>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Nothing to measure.</source>
        <translation>Nichts zu messen.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>The range of curve %1 read differently each time.</source>
        <translation>Der Bereich der Kennlinie %1 wurde jedes Mal anders gelesen.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>%1 of %2 readings were garbled on the line; too many to judge the unit by.</source>
        <translation>%1 von %2 Messwerten wurden auf der Leitung verfälscht; zu viele, um das Gerät danach zu beurteilen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No reading was confirmed by another.</source>
        <translation>Kein Messwert wurde durch einen weiteren bestätigt.</translation>
    </message>
</context>
<context>
    <name>NetworkPort</name>
    <message>
        <location filename="../../src/link/networkport.cpp" line="+89"/>
        <source>%1 is no network address.</source>
        <translation>%1 ist keine Netzwerkadresse.</translation>
    </message>
    <message>
        <location line="+98"/>
        <location line="+186"/>
        <source>Cannot connect to the device server %1: %2</source>
        <translation>Keine Verbindung zum Geräteserver %1: %2</translation>
    </message>
    <message>
        <location line="-233"/>
        <source>The device server %1 refuses the COM port control option (RFC 2217).</source>
        <translation>Der Geräteserver %1 lehnt die COM-Port-Steuerung (RFC 2217) ab.</translation>
    </message>
    <message>
        <location line="+220"/>
        <location line="+11"/>
        <source>The device server %1 closed the connection while the line was set up.</source>
        <translation>Der Geräteserver %1 hat die Verbindung beim Einstellen der Leitung geschlossen.</translation>
    </message>
    <message>
        <location line="-180"/>
        <source>The device server %1 did not set up the serial line (RFC 2217) in time.</source>
        <translation>Der Geräteserver %1 hat die serielle Leitung (RFC 2217) nicht rechtzeitig eingestellt.</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>The connection to the device server %1 is closed.</source>
        <translation>Die Verbindung zum Geräteserver %1 ist geschlossen.</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>The device server %1 does not take the unit&apos;s line (9600 baud, 8 data bits, no parity, one stop bit, no flow control): it answered setting %2 with %3 instead of %4.</source>
        <translation>Der Geräteserver %1 übernimmt die Leitung des Geräts nicht (9600 Baud, 8 Datenbits, keine Parität, ein Stoppbit, keine Flusskontrolle): Er beantwortete Einstellung %2 mit %3 statt %4.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The device server %1 closed the connection.</source>
        <translation>Der Geräteserver %1 hat die Verbindung geschlossen.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The connection to the device server %1 failed: %2</source>
        <translation>Die Verbindung zum Geräteserver %1 ist gestört: %2</translation>
    </message>
</context>
<context>
    <name>OscillatorPanel</name>
    <message>
        <location filename="../../src/tabs/oscillatorpanel.cpp" line="+11"/>
        <source>Oscillator Adjustment</source>
        <translation>Oszillatorabgleich</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Oscillator offset</source>
        <translation>Oszillator-Offset</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Oscillator voltage</source>
        <translation>Oszillatorspannung</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Uosc</source>
        <translation>Uosc</translation>
    </message>
</context>
<context>
    <name>ParSpinBox</name>
    <message>
        <location filename="../../src/controls/parspinbox.cpp" line="+122"/>
        <source>Read from the measured distance; not yet in the unit. Press Return in the box to write it.</source>
        <translation>Aus dem gemessenen Abstand gelesen; noch nicht im Gerät. Zum Schreiben im Feld die Eingabetaste drücken.</translation>
    </message>
</context>
<context>
    <name>ParameterGetRun</name>
    <message>
        <location filename="../../src/runs/parametergetrun.cpp" line="+93"/>
        <source>parameter %1 read differently each time: %2</source>
        <translation>Parameter %1 wurde jedes Mal anders gelesen: %2</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>the unit has no parameter %1 (it refused &quot;%2&quot;)</source>
        <translation>das Gerät hat keinen Parameter %1 (es hat &quot;%2&quot; abgelehnt)</translation>
    </message>
</context>
<context>
    <name>ParameterModel</name>
    <message>
        <location filename="../../src/models/parametermodel.cpp" line="+23"/>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>R/W</source>
        <translation>R/W</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>ParameterSetRun</name>
    <message>
        <location filename="../../src/runs/parametersetrun.cpp" line="+31"/>
        <source>parameter %1 (%2) is read-only</source>
        <translation>Parameter %1 (%2) ist schreibgeschützt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>parameter %1 (%2): %3 is outside its range %4 to %5</source>
        <translation>Parameter %1 (%2): %3 liegt außerhalb des Bereichs %4 bis %5</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1; nothing was written</source>
        <translation>%1; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>parameter %1: wrote %2, the unit holds %3</source>
        <translation>Parameter %1: %2 geschrieben, das Gerät hat %3</translation>
    </message>
</context>
<context>
    <name>Plot</name>
    <message>
        <location filename="../../src/controls/plot.cpp" line="+56"/>
        <source>Distance [mm]</source>
        <translation>Abstand [mm]</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Uosc [%]</source>
        <translation>Uosc [%]</translation>
    </message>
</context>
<context>
    <name>PortAddress</name>
    <message>
        <location filename="../../src/link/portaddress.cpp" line="+41"/>
        <source>%1 lacks the &quot;]&quot; after its IPv6 address.</source>
        <translation>Bei %1 fehlt die &quot;]&quot; nach der IPv6-Adresse.</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+7"/>
        <location line="+12"/>
        <source>%1 needs a port number: %2://HOST:PORT</source>
        <translation>%1 braucht eine Portnummer: %2://HOST:PORT</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>%1 names no host: %2://HOST:PORT</source>
        <translation>%1 nennt keinen Host: %2://HOST:PORT</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&quot;%1&quot; in %2 is no port number (1 to 65535).</source>
        <translation>&quot;%1&quot; in %2 ist keine Portnummer (1 bis 65535).</translation>
    </message>
</context>
<context>
    <name>PortComboBox</name>
    <message>
        <location filename="../../src/controls/portcombobox.cpp" line="+16"/>
        <source>Port or tcp://HOST:PORT</source>
        <translation>Schnittstelle oder tcp://HOST:PORT</translation>
    </message>
</context>
<context>
    <name>ReadRun</name>
    <message>
        <location filename="../../src/runs/readrun.cpp" line="+43"/>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The unit refused &quot;%1&quot;.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No unit is connected.</source>
        <translation>Kein Gerät verbunden.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The link was closed or the unit stopped answering.</source>
        <translation>Die Verbindung wurde getrennt oder das Gerät antwortet nicht mehr.</translation>
    </message>
</context>
<context>
    <name>RequestRun</name>
    <message>
        <location filename="../../src/runs/requestrun.cpp" line="+19"/>
        <source>the unit does not answer</source>
        <translation>das Gerät antwortet nicht</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the link was closed</source>
        <translation>die Verbindung wurde getrennt</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>no unit is connected</source>
        <translation>kein Gerät verbunden</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>the unit gave no fitting answer to &quot;%1&quot;</source>
        <translation>das Gerät hat auf &quot;%1&quot; keine passende Antwort gegeben</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the unit did not confirm &quot;%1&quot;</source>
        <translation>das Gerät hat &quot;%1&quot; nicht bestätigt</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the unit refused &quot;%1&quot;</source>
        <translation>das Gerät hat &quot;%1&quot; abgelehnt</translation>
    </message>
</context>
<context>
    <name>Sampler</name>
    <message>
        <location filename="../../src/runs/sampler.cpp" line="+26"/>
        <source>The unit stopped answering.</source>
        <translation>Das Gerät antwortet nicht mehr.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The connection was closed.</source>
        <translation>Die Verbindung wurde getrennt.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>No channel to read.</source>
        <translation>Kein Kanal zum Lesen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>The unit refused &quot;%1&quot;.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The unit kept answering about another parameter than %1.</source>
        <translation>Das Gerät antwortete wiederholt zu einem anderen Parameter als %1.</translation>
    </message>
</context>
<context>
    <name>SensorModel</name>
    <message>
        <location filename="../../src/models/sensormodel.cpp" line="+32"/>
        <source>Sensor %1</source>
        <translation>Sensor %1</translation>
    </message>
</context>
<context>
    <name>SnapshotRun</name>
    <message>
        <location filename="../../src/runs/snapshotrun.cpp" line="+21"/>
        <source>No unit is connected.</source>
        <translation>Kein Gerät verbunden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Another transfer is running.</source>
        <translation>Eine andere Übertragung läuft.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The unit could not be read: %1</source>
        <translation>Das Gerät konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>SnapshotStore</name>
    <message>
        <location filename="../../src/runs/snapshotstore.cpp" line="+108"/>
        <source>Cannot create the folder %1.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>The store&apos;s copy does not match its SHA-256.</source>
        <translation>Die Kopie im Speicher passt nicht zu ihrem SHA-256.</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Before import</source>
        <translation>Vor dem Import</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before restore</source>
        <translation>Vor dem Wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before save</source>
        <translation>Vor dem Speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before factory reset</source>
        <translation>Vor dem Zurücksetzen auf Werkswerte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before copy to user curve</source>
        <translation>Vor dem Kopieren in die Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before parameter write</source>
        <translation>Vor dem Schreiben von Parametern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Before clearing the temperature curve</source>
        <translation>Vor dem Löschen der Temperaturkurve</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>Snapshots</name>
    <message>
        <location filename="../../src/runs/snapshots.cpp" line="+37"/>
        <source>Snapshot</source>
        <translation>Sicherungsstand</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>The unit&apos;s settings could not be kept as a snapshot, so nothing was changed.
%1</source>
        <translation>Die Einstellungen des Geräts konnten nicht als Sicherungsstand aufbewahrt werden, daher wurde nichts geändert.
%1</translation>
    </message>
</context>
<context>
    <name>SqlStore</name>
    <message>
        <location filename="../../src/store/sqlstore.cpp" line="+86"/>
        <source>Qt&apos;s driver for %1 is not installed</source>
        <translation>Der Qt-Treiber für %1 ist nicht installiert</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the folder of %1 does not exist</source>
        <translation>der Ordner von %1 existiert nicht</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>the store was made by a newer program (its schema is version %1, this program knows %2)</source>
        <translation>der Speicher wurde von einem neueren Programm angelegt (sein Schema hat Version %1, dieses Programm kennt %2)</translation>
    </message>
</context>
<context>
    <name>StatisticsTable</name>
    <message>
        <location filename="../../src/controls/statisticstable.cpp" line="+12"/>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Readings</source>
        <translation>Messwerte</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Mean</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Standard deviation</source>
        <translation>Std.-Abweichung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Peak-to-peak</source>
        <translation>Spitze-Spitze</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rate [1/s]</source>
        <translation>Rate [1/s]</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Set aside</source>
        <translation>Ausgesondert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Readings garbled on the line: no neighbouring reading lies near them. They are recorded, but neither drawn nor counted.</source>
        <translation>Auf der Leitung verfälschte Messwerte: kein benachbarter Messwert liegt in ihrer Nähe. Sie werden aufgezeichnet, aber weder gezeichnet noch gezählt.</translation>
    </message>
</context>
<context>
    <name>StoreAddress</name>
    <message>
        <location filename="../../src/store/storeaddress.cpp" line="+17"/>
        <source>%1 names no file (sqlite:PATH)</source>
        <translation>%1 nennt keine Datei (sqlite:PFAD)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 is no store address: give postgresql://[USER@]HOST[:PORT]/DATABASE or sqlite:PATH</source>
        <translation>%1 ist keine Speicheradresse: postgresql://[BENUTZER@]HOST[:PORT]/DATENBANK oder sqlite:PFAD angeben</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the store address holds a password; leave it out and put it in PostgreSQL&apos;s password file (~/.pgpass, or the file PGPASSFILE names, readable by its owner alone)</source>
        <translation>die Speicheradresse enthält ein Passwort; lassen Sie es weg und legen Sie es in die Passwortdatei von PostgreSQL (~/.pgpass oder die Datei, die PGPASSFILE nennt, nur für ihren Eigentümer lesbar)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 has no valid port number</source>
        <translation>%1 hat keine gültige Portnummer</translation>
    </message>
</context>
<context>
    <name>StoreQueue</name>
    <message>
        <location filename="../../src/store/storequeue.cpp" line="+19"/>
        <source>cannot create the folder %1</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 items wait for the store already, as many as are kept</source>
        <translation>%1 Einträge warten bereits auf den Speicher, so viele wie aufbewahrt werden</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+6"/>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>Tab</name>
    <message>
        <location filename="../../src/tabs/tab.cpp" line="+36"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset every parameter of the unit to its factory value? The values set on this unit are kept as a snapshot first, which the configuration history can restore.</source>
        <translation>Alle Parameter des Geräts auf ihre Werkswerte zurücksetzen? Die eingestellten Werte werden vorher als Sicherungsstand aufbewahrt, den der Konfigurationsverlauf wiederherstellen kann.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reset to Factory Values</source>
        <translation>Auf Werkswerte zurücksetzen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The unit did not confirm the save; its settings may not be stored.</source>
        <translation>Das Gerät hat das Speichern nicht bestätigt; die Einstellungen sind möglicherweise nicht gespeichert.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The settings are stored in the unit.</source>
        <translation>Die Einstellungen sind im Gerät gespeichert.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Not saved in the unit: it forgets the values written since the last save when it is switched off.</source>
        <translation>Nicht im Gerät gespeichert: Beim Ausschalten vergisst es die seit dem letzten Speichern geschriebenen Werte.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stores the unit&apos;s settings, so that it keeps them when switched off.</source>
        <translation>Legt die Einstellungen im Gerät ab, damit es sie beim Ausschalten behält.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not saved in the unit</source>
        <translation>Nicht im Gerät gespeichert</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>A snapshot of the unit&apos;s settings is kept; the configuration history can restore it.</source>
        <translation>Die Einstellungen des Geräts sind als Sicherungsstand aufbewahrt; der Konfigurationsverlauf kann ihn wiederherstellen.</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Keeping a snapshot of the unit&apos;s settings...</source>
        <translation>Die Einstellungen des Geräts werden als Sicherungsstand aufbewahrt...</translation>
    </message>
</context>
<context>
    <name>TabCalibration</name>
    <message>
        <location filename="../../src/tabs/tabcalibration.cpp" line="+60"/>
        <source>Save Plot as Picture...</source>
        <translation>Diagramm als Bild speichern...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save Curve Points as CSV...</source>
        <translation>Kennlinienpunkte als CSV speichern...</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Configured Sensor</source>
        <translation>Konfigurierter Sensor</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Characteristic curve shown</source>
        <translation>Angezeigte Kennlinie</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Copy to user</source>
        <translation>In Benutzerkurve kopieren</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Curves</source>
        <translation>Kennlinien</translation>
    </message>
    <message>
        <location line="+102"/>
        <location line="+6"/>
        <source>Uout [V]</source>
        <translation>Uout [V]</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Iout [mA]</source>
        <translation>Iout [mA]</translation>
    </message>
    <message>
        <location line="+124"/>
        <source>Save Plot</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The curve has no points to save.</source>
        <translation>Die Kennlinie hat keine Punkte zum Speichern.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG-Zeichnungen (*.svg)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Save Curve Points</source>
        <translation>Kennlinienpunkte speichern</translation>
    </message>
    <message>
        <location line="-40"/>
        <location line="+3"/>
        <source>Delete Point</source>
        <translation>Punkt löschen</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Delete the point at %1 mm from the user curve? It can be taught again only with the target at that distance.</source>
        <translation>Den Punkt bei %1 mm aus der Benutzerkennlinie löschen? Er lässt sich nur mit dem Ziel in diesem Abstand erneut einlernen.</translation>
    </message>
</context>
<context>
    <name>TabParameter</name>
    <message>
        <location filename="../../src/tabs/tabparameter.cpp" line="+34"/>
        <source>Parameters of the unit</source>
        <translation>Parameter des Geräts</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+1"/>
        <source>Search by number or name</source>
        <translation>Nach Nummer oder Name suchen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Writable only</source>
        <translation>Nur schreibbare</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Copy Rows</source>
        <translation>Zeilen kopieren</translation>
    </message>
</context>
<context>
    <name>TabTemperature</name>
    <message>
        <location filename="../../src/tabs/tabtemperature.cpp" line="+32"/>
        <source>Set Norm Resistance</source>
        <translation>Normwiderstand setzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Adjust Cable Resistance</source>
        <translation>Kabelwiderstand abgleichen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Sensor resistance</source>
        <translation>Sensorwiderstand</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cable resistance</source>
        <translation>Kabelwiderstand</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Temperature Calibration</source>
        <translation>Temperaturkalibrierung</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sensor Resistance:</source>
        <translation>Sensorwiderstand:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cable Resistance:</source>
        <translation>Kabelwiderstand:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Temperature compensation curve</source>
        <translation>Temperaturkompensationskurve</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+184"/>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="-181"/>
        <location line="+174"/>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <location line="-171"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>%1 mΩ</source>
        <translation>%1 mΩ</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Norm Temperature</source>
        <translation>Normtemperatur</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Please insert norm temperature in °C</source>
        <translation>Bitte die Normtemperatur in °C eingeben</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+75"/>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <location line="-74"/>
        <source>Successfully set the sensor&apos;s norm resistance.</source>
        <translation>Der Normwiderstand des Sensors wurde erfolgreich gesetzt.</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Current Temperature</source>
        <translation>Aktuelle Temperatur</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Please insert current temperature in °C</source>
        <translation>Bitte die aktuelle Temperatur in °C eingeben</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed to copmute correct cable resistance.
Resistance can&apos;t be negative.</source>
        <translation>Der Kabelwiderstand konnte nicht korrekt berechnet werden.
Der Widerstand kann nicht negativ sein.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Successfully set the sensor&apos;s&apos; cable resistance.</source>
        <translation>Der Kabelwiderstand des Sensors wurde erfolgreich gesetzt.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Discard the changes in the table and read the unit&apos;s curve again?</source>
        <translation>Die Änderungen in der Tabelle verwerfen und die Kurve des Geräts neu lesen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Discard Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clear the unit&apos;s temperature compensation curve? The curve is kept as a snapshot first, which the configuration history can restore.</source>
        <translation>Die Temperaturkompensationskurve des Geräts löschen? Die Kurve wird vorher als Sicherungsstand aufbewahrt, den der Konfigurationsverlauf wiederherstellen kann.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Clear Curve</source>
        <translation>Kurve löschen</translation>
    </message>
</context>
<context>
    <name>TabTerminal</name>
    <message>
        <location filename="../../src/tabs/tabterminal.cpp" line="+37"/>
        <source>Log of the serial line</source>
        <translation>Protokoll der seriellen Leitung</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Command to send</source>
        <translation>Zu sendender Befehl</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Save Log...</source>
        <translation>Protokoll speichern...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Saves the log as it is shown, as text or as hex bytes.</source>
        <translation>Speichert das Protokoll so, wie es angezeigt wird, als Text oder als Hex-Bytes.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Time stamps</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Only this page&apos;s requests</source>
        <translation>Nur Anfragen dieser Seite</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hides the values that the other pages poll.</source>
        <translation>Blendet die Werte aus, die die anderen Seiten abfragen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shows each line as the bytes it holds, control bytes included.</source>
        <translation>Zeigt jede Zeile als die Bytes, die sie enthält, Steuerzeichen eingeschlossen.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&lt; to the unit</source>
        <translation>&lt; zum Gerät</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&gt; from the unit</source>
        <translation>&gt; vom Gerät</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+1"/>
        <source>Find in the log</source>
        <translation>Im Protokoll suchen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ctrl+F; Return or F3 finds the next, Shift+F3 the previous</source>
        <translation>Strg+F; Eingabetaste oder F3 sucht den nächsten Treffer, Umschalt+F3 den vorherigen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Find previous (Shift+F3)</source>
        <translation>Vorherigen suchen (Umschalt+F3)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find previous</source>
        <translation>Vorherigen suchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Find next (F3)</source>
        <translation>Nächsten suchen (F3)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find next</source>
        <translation>Nächsten suchen</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Command:</source>
        <translation>Befehl:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+93"/>
        <source>The unit refused &quot;%1&quot;; the link stays open.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt; die Verbindung bleibt bestehen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Text files (*.txt *.log)</source>
        <translation>Textdateien (*.txt *.log)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Continued from the end</source>
        <translation>Vom Ende an fortgesetzt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Continued from the start</source>
        <translation>Vom Anfang an fortgesetzt</translation>
    </message>
</context>
<context>
    <name>TemperatureCurveModel</name>
    <message>
        <location filename="../../src/models/temperaturecurvemodel.cpp" line="+79"/>
        <source>Uosc</source>
        <translation>Uosc</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>% / 1000K</source>
        <translation>% / 1000K</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <location filename="../../src/tabs/transferpanel.cpp" line="+16"/>
        <source>Import / Export</source>
        <translation>Import / Export</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+71"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="-68"/>
        <source>History...</source>
        <translation>Verlauf...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Snapshots kept before each import, restore, save, reset and copy to the user curve</source>
        <translation>Sicherungsstände vor jedem Import, Wiederherstellen, Speichern, Zurücksetzen und Kopieren in die Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Configuration files (*.xml)</source>
        <translation>Konfigurationsdateien (*.xml)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Save Configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Load Configuration</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>TransferSlot</name>
    <message>
        <location filename="../../src/runs/transferslot.cpp" line="+48"/>
        <source>Another transfer is running.</source>
        <translation>Eine andere Übertragung läuft.</translation>
    </message>
</context>
<context>
    <name>TrendPlot</name>
    <message>
        <location filename="../../src/controls/trendplot.cpp" line="+269"/>
        <source>Time [s]</source>
        <translation>Zeit [s]</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Time [min]</source>
        <translation>Zeit [min]</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Time [h]</source>
        <translation>Zeit [h]</translation>
    </message>
</context>
<context>
    <name>TrendView</name>
    <message>
        <location filename="../../src/tabs/trendview.cpp" line="+47"/>
        <location line="+9"/>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+8"/>
        <source>Uosc</source>
        <translation>Uosc</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>DAC Output</source>
        <translation>DAC-Ausgang</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Board Temperature</source>
        <translation>Platinentemperatur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sensor Temperature</source>
        <translation>Sensortemperatur</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>10 s</source>
        <translation>10 s</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>30 s</source>
        <translation>30 s</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>1 min</source>
        <translation>1 min</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>5 min</source>
        <translation>5 min</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>10 min</source>
        <translation>10 min</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>30 min</source>
        <translation>30 min</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1 h</source>
        <translation>1 h</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Window:</source>
        <translation>Zeitfenster:</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Save Picture...</source>
        <translation>Bild speichern...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save Readings...</source>
        <translation>Messwerte speichern...</translation>
    </message>
    <message>
        <location line="+230"/>
        <location line="+10"/>
        <location line="+95"/>
        <location line="+12"/>
        <location line="+8"/>
        <source>Record Readings</source>
        <translation>Messwerte aufzeichnen</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Recording to %1: %2, %3</source>
        <translation>Aufzeichnung in %1: %2, %3</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG-Zeichnungen (*.svg)</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+10"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+10"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Save Readings</source>
        <translation>Messwerte speichern</translation>
    </message>
    <message>
        <location line="-274"/>
        <location line="+5"/>
        <source>The recording to %1 ended: %2</source>
        <translation>Die Aufzeichnung in %1 wurde beendet: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+2"/>
        <source>The recording to %1 stopped: %2</source>
        <translation>Die Aufzeichnung in %1 ist abgebrochen: %2</translation>
    </message>
    <message>
        <location line="+94"/>
        <location line="+165"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <location line="-152"/>
        <source>Nothing is being read: connect a unit and choose a channel first.</source>
        <translation>Es wird nichts gelesen: zuerst ein Gerät verbinden und einen Kanal wählen.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Recorded %1 to %2.</source>
        <translation>%1 in %2 aufgezeichnet.</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>Two units at most at a time, one on each axis: clear a channel first.</source>
        <translation>Höchstens zwei Einheiten zugleich, eine je Achse: zuerst einen Kanal abwählen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Recording</source>
        <translation>Aufzeichnung beenden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Record...</source>
        <translation>Aufzeichnen...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Reading the channels&apos; descriptions...</source>
        <translation>Die Beschreibungen der Kanäle werden gelesen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Paused: the picture and the statistics stand still; reading goes on.</source>
        <translation>Angehalten: Bild und Statistik stehen still; gelesen wird weiter.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reading stopped: %1</source>
        <translation>Lesen beendet: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Choose a channel to read.</source>
        <translation>Einen Kanal zum Lesen wählen.</translation>
    </message>
</context>
<context>
    <name>UnitReader</name>
    <message>
        <location filename="../../src/runs/unitreader.cpp" line="+151"/>
        <location line="+125"/>
        <source>The unit gave no fitting answer to &quot;%1&quot;.</source>
        <translation>Das Gerät hat auf &quot;%1&quot; keine passende Antwort gegeben.</translation>
    </message>
    <message>
        <location line="+140"/>
        <location line="+77"/>
        <source>The unit&apos;s answers for parameter %1 disagree.</source>
        <translation>Die Antworten des Geräts zu Parameter %1 stimmen nicht überein.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The unit&apos;s answers to &quot;%1&quot; disagree.</source>
        <translation>Die Antworten des Geräts auf &quot;%1&quot; stimmen nicht überein.</translation>
    </message>
</context>
<context>
    <name>UserCurvePanel</name>
    <message>
        <location filename="../../src/tabs/usercurvepanel.cpp" line="+13"/>
        <source>User Curve</source>
        <translation>Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Oscillator current of the user curve</source>
        <translation>Oszillatorstrom der Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Maximum distance of the user curve</source>
        <translation>Größter Abstand der Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Minimum distance of the user curve</source>
        <translation>Kleinster Abstand der Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Distance to teach</source>
        <translation>Einzulernender Abstand</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Step of the distance to teach</source>
        <translation>Schrittweite des einzulernenden Abstands</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Teach the distance into the user curve</source>
        <translation>Abstand in die Benutzerkennlinie einlernen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Iosc</source>
        <translation>Iosc</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>ValueLabel</name>
    <message>
        <location filename="../../src/controls/valuelabel.cpp" line="+84"/>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
<context>
    <name>VersionsPanel</name>
    <message>
        <location filename="../../src/tabs/versionspanel.cpp" line="+10"/>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Software:</source>
        <translation>Software:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
</context>
<context>
    <name>WriteRun</name>
    <message>
        <location filename="../../src/runs/writerun.cpp" line="+43"/>
        <location line="+28"/>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>The unit refused &quot;%1&quot;. The import was stopped; the unit may hold part of the configuration.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt. Der Import wurde beendet; das Gerät enthält möglicherweise einen Teil der Konfiguration.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No unit is connected. Nothing was sent.</source>
        <translation>Kein Gerät verbunden. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 The import was stopped; the unit may hold part of the configuration.</source>
        <translation>%1 Der Import wurde beendet; das Gerät enthält möglicherweise einen Teil der Konfiguration.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The import was cut off: the link was closed or the unit stopped answering. The unit may hold part of the configuration.</source>
        <translation>Der Import wurde abgebrochen: Die Verbindung wurde getrennt oder das Gerät antwortet nicht mehr. Das Gerät enthält möglicherweise einen Teil der Konfiguration.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Configuration successfully imported.</source>
        <translation>Konfiguration erfolgreich importiert.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>The unit gave no fitting answer to &quot;%1&quot;.</source>
        <translation>Das Gerät hat auf &quot;%1&quot; keine passende Antwort gegeben.</translation>
    </message>
</context>
</TS>
