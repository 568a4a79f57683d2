; fixture: every rule of the script generation
[Setup]
AppName=Data A_B
AppVerName=Backup 15/03/2026
DefaultDirName={commonappdata}\ORVO_SW
{0[}
[Files]
;0[
Source: "{commonappdata}\ORVO_SW\DB\DEMO\*"; DestDir: "{commonappdata}\ORVO_SW\DB\{#F}"; Excludes: ""
{0[}
;0]
;1[
Source: "{commonappdata}\ORVO_SW\MAIN\Custom\DEMO\CustomData.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom{#S}"
Source: "{commonappdata}\ORVO_SW\MAIN\Custom_2\DEMO\CustomData.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom_2{#S}"
Source: "{commonappdata}\ORVO_SW\MAIN\Custom_3\DEMO\CustomData.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom_3{#S}"
Flags: A_B {DBNAME}
;1]
;2[
Source: "{commonappdata}\ORVO_SW\MAIN\Custom\DEMO\CustomPrices.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom{#S}"
Source: "{commonappdata}\ORVO_SW\MAIN\Custom_2\DEMO\CustomPrices.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom_2{#S}"
Source: "{commonappdata}\ORVO_SW\MAIN\Custom_3\DEMO\CustomPrices.db"; DestDir: "{commonappdata}\ORVO_SW\MAIN\Custom_3{#S}"
;2]
;3[
Source: "{commonappdata}\ORVO_SW\MAIN\AppData\*"; DestDir: "{commonappdata}\ORVO_SW\MAIN\AppData"
;3]
;4[
;4]
;5[
Source: "a\Custom\b"; DestDir: "x"
;5]
;6[

;6]
;7[
Source: "{commonappdata}\ORVO_SW\Driver\TESSA\Local\*"; DestDir: "x"
Source: "{commonappdata}\ORVO_SW\Driver\TESSA\Log\*"; DestDir: "y"
;7]
;8[
Source: "{commonappdata}\ORVO_SW\Report\*"; DestDir: "z"
;8]
;9[
Source: "{commonappdata}\ORVO_SW\QBX\Settings\*"; DestDir: "q"
;9]
;0[
after the tenth section the counter is back at 0
;0]
