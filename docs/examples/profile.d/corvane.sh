# /etc/profile.d/corvane.sh: at every console or SSH login, append a record to
# the site's shared log when the root file system is less than 10 % free.
# Edit the threshold and the log path for your site.
if [ -x /usr/bin/corvane ]; then
  /usr/bin/corvane 3 10 /srv/share/usrlogs/corvane.log
fi
