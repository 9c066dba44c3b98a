#!/bin/sh
# Builds the Windows installer from its WiX source with wixl (msitools):
#   build_msi.sh WXS FILES_DIR VERSION OUT.msi
# FILES_DIR holds ordovan.exe, README.txt, LICENSE and example.ini. wixl
# knows no conditions, so the one the installer needs (LOGONSTART=1 selects
# the logon start) goes into the database afterwards, with msibuild.
set -eu
wxs=$(realpath "$1") files=$2 version=$3 out=$(realpath -m "$4")
# wixl takes a file's Source relative to where it runs.
cd "$files"
wixl -a x64 -D Version="$version" -D Files=. -o "$out" "$wxs"
msibuild "$out" \
  -q 'CREATE TABLE `Condition` (`Feature_` CHAR(38) NOT NULL, `Level` SHORT NOT NULL, `Condition` CHAR(255) PRIMARY KEY `Feature_`, `Level`)' \
  -q "INSERT INTO \`Condition\` (\`Feature_\`, \`Level\`, \`Condition\`) VALUES ('LogonStart', 1, 'LOGONSTART = \"1\"')"
