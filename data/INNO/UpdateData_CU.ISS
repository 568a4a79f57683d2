; Data package of a Mixora station with the Corvel_Uxa dispenser.
; Each marked section packs one part of the station; the export window comments out the
; sections that were not chosen and fills in the database placeholders.
#define DbFolder "{SLASH_DBNAME}"
#define DbSub "\{SLASH_DBNAME}"

[Setup]
AppName=Mixora data {DBNAME}
AppVerName=
DefaultDirName={commonappdata}\ORVO_SW
OutputBaseFilename=UpdateData
SetupIconFile=Icon\DataInstaller.ico
WizardImageFile=Icon\DataInstaller.bmp
WizardSmallImageFile=Icon\Robot.bmp
Compression=lzma
SolidCompression=yes

[Files]
; Standard formula database
;0[
Source: "{commonappdata}\ORVO_SW\DB\{#DbFolder}*"; DestDir: "{commonappdata}\ORVO_SW\DB\{#DbFolder}"; Excludes: "{EXCLUDE}"; Flags: external ignoreversion recursesubdirs
;0]
; Custom formulas
;1[
Source: "{commonappdata}\ORVO_SW\MAIN\Custom\{#DbFolder}CustomData.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom{#DbSub}"; Flags: external ignoreversion skipifsourcedoesntexist
;1]
; Custom prices
;2[
Source: "{commonappdata}\ORVO_SW\MAIN\Custom\{#DbFolder}CustomPrices.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom{#DbSub}"; Flags: external ignoreversion skipifsourcedoesntexist
;2]
; Software options
;3[
Source: "{commonappdata}\ORVO_SW\MAIN\AppData\*"; DestDir: "{commonappdata}\ORVO_SW\MAIN\AppData"; Excludes: "Login.db,ExpPath.Ini"; Flags: external ignoreversion
; the label layouts with their logos, the custom logo and background, the formula formats
Source: "{commonappdata}\ORVO_SW\MAIN\Layout\*"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Layout"; Flags: external ignoreversion recursesubdirs skipifsourcedoesntexist
Source: "{commonappdata}\ORVO_SW\MAIN\Image\*"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Image"; Excludes: "*.tmp"; Flags: external ignoreversion recursesubdirs skipifsourcedoesntexist
Source: "{commonappdata}\ORVO_SW\ExtFormats\*"; DestDir: "{commonappdata}\ORVO_SW\ExtFormats"; Flags: external ignoreversion recursesubdirs skipifsourcedoesntexist
;3]
; Login configuration
;4[
Source: "{commonappdata}\ORVO_SW\MAIN\AppData\Login.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\AppData"; Flags: external ignoreversion skipifsourcedoesntexist
;4]
; Machine configuration (canisters, parameters)
;5[
Source: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Settings\*"; DestDir: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Settings"; Flags: external ignoreversion recursesubdirs
;5]
; Machine calibration
;6[
Source: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\CAL\*"; DestDir: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\CAL"; Flags: external ignoreversion recursesubdirs
;6]
; Machine local data, its activity log and the dispense queue
;7[
Source: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Local\*"; DestDir: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Local"; Flags: external ignoreversion recursesubdirs
Source: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Log\*"; DestDir: "{commonappdata}\ORVO_SW\Driver\Corvel_Uxa\Log"; Flags: external ignoreversion recursesubdirs skipifsourcedoesntexist
; the dispense queue: the formulas other programs sent and the station has not dosed yet
Source: "{commonappdata}\ORVO_SW\MAIN\DispQueue\*"; DestDir: "{commonappdata}\ORVO_SW\MAIN\DispQueue"; Flags: external ignoreversion recursesubdirs skipifsourcedoesntexist
;7]
; Report of dosages
;8[
Source: "{commonappdata}\ORVO_SW\Report\*"; DestDir: "{commonappdata}\ORVO_SW\Report"; Flags: external ignoreversion recursesubdirs
;8]
; QBX
;9[
Source: "{commonappdata}\ORVO_SW\QBX\Settings\*"; DestDir: "{commonappdata}\ORVO_SW\QBX\Settings"; Flags: external ignoreversion recursesubdirs
;9]
