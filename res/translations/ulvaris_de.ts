<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdAny</name>
    <message>
        <location filename="../../src/commands/cmdany.cpp" line="+32"/>
        <source>Failed to execute command &apos;%1&apos;</source>
        <translation>Befehl &apos;%1&apos; konnte nicht ausgeführt werden</translation>
    </message>
</context>
<context>
    <name>LinkStatusLabel</name>
    <message>
        <location filename="../../src/controls/linkstatuslabel.cpp" line="+14"/>
        <source>State of the link</source>
        <translation>Zustand der Verbindung</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: not connected</source>
        <translation>%1: nicht verbunden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: %2 requests/s, %3 ms | repeated %4, NAK %5, refused %6, timed out %7</source>
        <translation>%1: %2 Anfragen/s, %3 ms | wiederholt %4, NAK %5, abgelehnt %6, Zeitüberschreitung %7</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../src/app/mainwindow.cpp" line="+66"/>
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
        <location line="+6"/>
        <source>The unit refused &quot;%1&quot;.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt.</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+6"/>
        <location line="+27"/>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message numerus="yes">
        <location line="-32"/>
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
        <location line="+26"/>
        <source>Wrong password.</source>
        <translation>Falsches Passwort.</translation>
    </message>
    <message>
        <location line="+22"/>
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
</context>
<context>
    <name>ParSpinBox</name>
    <message>
        <location filename="../../src/controls/parspinbox.cpp" line="+113"/>
        <source>Read from the measured distance; not yet in the unit. Press Return in the box to write it.</source>
        <translation>Aus dem gemessenen Abstand gelesen; noch nicht im Gerät. Zum Schreiben im Feld die Eingabetaste drücken.</translation>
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
        <translation>L/S</translation>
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
    <name>SensorModel</name>
    <message>
        <location filename="../../src/models/sensormodel.cpp" line="+30"/>
        <source>Sensor %1</source>
        <translation>Sensor %1</translation>
    </message>
</context>
<context>
    <name>Tab</name>
    <message>
        <location filename="../../src/app/tab.cpp" line="+24"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset every parameter of the unit to its factory value? The values set on this unit are lost unless they were exported.</source>
        <translation>Alle Parameter des Geräts auf die Werkswerte zurücksetzen? Die an diesem Gerät eingestellten Werte gehen verloren, sofern sie nicht exportiert wurden.</translation>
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
</context>
<context>
    <name>TabCalibration</name>
    <message>
        <location filename="../../src/tabs/tabcalibration.cpp" line="+78"/>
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
        <source>DAC Output</source>
        <translation>DAC-Ausgang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Save Plot as Picture...</source>
        <translation>Diagramm als Bild speichern...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save Curve Points as CSV...</source>
        <translation>Kennlinienpunkte als CSV speichern...</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Configured Sensor</source>
        <translation>Konfigurierter Sensor</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+597"/>
        <location line="+41"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="-634"/>
        <location line="+593"/>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location line="-590"/>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Software:</source>
        <translation>Software:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Characteristic curve shown</source>
        <translation>Angezeigte Kennlinie</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Copy to user</source>
        <translation>In Benutzerkennlinie kopieren</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Curves</source>
        <translation>Kennlinien</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Import / Export</source>
        <translation>Import / Export</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Read the distance into: %1</source>
        <translation>Abstand übernehmen in: %1</translation>
    </message>
    <message>
        <location line="+7"/>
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
        <location line="+21"/>
        <source>Upper</source>
        <translation>Oben</translation>
    </message>
    <message>
        <location line="-17"/>
        <location line="+21"/>
        <source>Lower</source>
        <translation>Unten</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Lower switching threshold</source>
        <translation>Untere Schaltschwelle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Upper switching threshold</source>
        <translation>Obere Schaltschwelle</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Digital-Output Thresholds</source>
        <translation>Schaltschwellen des Digitalausgangs</translation>
    </message>
    <message>
        <location line="+16"/>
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
        <location line="+6"/>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Teach the distance into the user curve</source>
        <translation>Abstand in die Benutzerkennlinie einlernen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>User Curve</source>
        <translation>Benutzerkennlinie</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Iosc</source>
        <translation>Iosc</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>DAC output</source>
        <translation>DAC-Ausgang</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>DAC offset</source>
        <translation>DAC-Offset</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>DAC Adjustment</source>
        <translation>DAC-Abgleich</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+15"/>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Oscillator offset</source>
        <translation>Oszillator-Offset</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Oscillator Adjustment</source>
        <translation>Oszillatorabgleich</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Uosc</source>
        <translation>Uosc</translation>
    </message>
    <message>
        <location line="+145"/>
        <source>Save Configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Load Configuration</source>
        <translation>Konfiguration laden</translation>
    </message>
    <message>
        <location line="-396"/>
        <location line="+537"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location line="-123"/>
        <source>Save Plot</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+7"/>
        <location line="+168"/>
        <location line="+8"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-183"/>
        <location line="+7"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Save Curve Points</source>
        <translation>Kennlinienpunkte speichern</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>%1 is back. Connect to it again?</source>
        <translation>%1 ist wieder da. Erneut verbinden?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Device communication timed out.</source>
        <translation>Zeitüberschreitung bei der Kommunikation mit dem Gerät.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The connection to %1 was lost. Check the cable and connect again.</source>
        <translation>Die Verbindung zu %1 ist verloren gegangen. Bitte das Kabel prüfen und neu verbinden.</translation>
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
        <location line="+6"/>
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
        <location filename="../../src/tabs/tabtemperature.cpp" line="+30"/>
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
        <source>Clear</source>
        <translation>Löschen</translation>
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
        <location line="+44"/>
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
        <location line="+74"/>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <location line="-73"/>
        <source>Successfully set the sensor&apos;s norm resistance.</source>
        <translation>Der Normwiderstand des Sensors wurde erfolgreich gesetzt.</translation>
    </message>
    <message>
        <location line="+47"/>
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
</context>
<context>
    <name>TabTerminal</name>
    <message>
        <location filename="../../src/tabs/tabterminal.cpp" line="+31"/>
        <source>Log of the serial line</source>
        <translation>Protokoll der seriellen Leitung</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Command to send</source>
        <translation>Zu sendender Befehl</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Save Log...</source>
        <translation>Protokoll speichern...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Time stamps</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only this page&apos;s requests</source>
        <translation>Nur Anfragen dieser Seite</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hides the values that the other pages poll.</source>
        <translation>Blendet die Werte aus, die die anderen Seiten abfragen.</translation>
    </message>
    <message>
        <location line="+17"/>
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
        <location line="+45"/>
        <source>The unit refused &quot;%1&quot;; the link stays open.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt; die Verbindung bleibt bestehen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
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
</context>
<context>
    <name>TemperatureCurveModel</name>
    <message>
        <location filename="../../src/models/temperaturecurvemodel.cpp" line="+77"/>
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
    <name>Transfer</name>
    <message>
        <location filename="../../src/device/transfer.cpp" line="+125"/>
        <location line="+102"/>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <location line="-102"/>
        <location line="+160"/>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <location line="-156"/>
        <source>The unit refused &quot;%1&quot;. The export was stopped; no file was written.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt. Der Export wurde beendet; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The unit refused &quot;%1&quot;. The import was stopped; the unit may hold part of the configuration.</source>
        <translation>Das Gerät hat &quot;%1&quot; abgelehnt. Der Import wurde beendet; das Gerät enthält möglicherweise einen Teil der Konfiguration.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No unit is connected. Nothing was read and no file was written.</source>
        <translation>Kein Gerät verbunden. Es wurde nichts gelesen und keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No unit is connected. Nothing was sent.</source>
        <translation>Kein Gerät verbunden. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The export was cut off: the link was closed or the unit stopped answering. No file was written.</source>
        <translation>Der Export wurde abgebrochen: Die Verbindung wurde getrennt oder das Gerät antwortet nicht mehr. Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The import was cut off: the link was closed or the unit stopped answering. The unit may hold part of the configuration.</source>
        <translation>Der Import wurde abgebrochen: Die Verbindung wurde getrennt oder das Gerät antwortet nicht mehr. Das Gerät enthält möglicherweise einen Teil der Konfiguration.</translation>
    </message>
    <message>
        <location line="+32"/>
        <location line="+59"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Error while opening file %1</source>
        <translation>Fehler beim Öffnen der Datei %1</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Configuration successfully exported.</source>
        <translation>Konfiguration erfolgreich exportiert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Error while writing file %1</source>
        <translation>Fehler beim Schreiben der Datei %1</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Configuration successfully imported.</source>
        <translation>Konfiguration erfolgreich importiert.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>XML error</source>
        <translation>XML-Fehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error while processing input data.</source>
        <translation>Fehler beim Verarbeiten der Eingabedaten.</translation>
    </message>
</context>
<context>
    <name>ValueLabel</name>
    <message>
        <location filename="../../src/controls/valuelabel.cpp" line="+64"/>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
</TS>
