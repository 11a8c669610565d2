# Where the installed program's files go, in one place: the package installs there, the
# program finds its data and settings there when its executable lies in TOLVE_PROGRAM_DIR
# (a build tree keeps everything beside its executable), and the manual pages say so.
set(TOLVE_PROGRAM_DIR /usr/lib/tolve)
set(TOLVE_ORIGINALS_DIR /usr/share/tolve)
set(TOLVE_SETTINGS_DIR /etc/tolve)
set(TOLVE_DATA_DIR /var/lib/tolve)
