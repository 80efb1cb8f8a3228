# shellcheck shell=sh
# /etc/profile.d/corvane.sh: the free-space check, once per login session,
# with the settings of /etc/corvane/corvane.conf. corvane-login decides
# whether this shell is a session's login; while the check is on, the shells
# started below it skip even that.
if [ -z "${CORVANE_SESSION_CHECKED-}" ] && [ -x /usr/libexec/corvane/corvane-login ] &&
  /usr/libexec/corvane/corvane-login --shell; then
  CORVANE_SESSION_CHECKED=1
  export CORVANE_SESSION_CHECKED
fi
