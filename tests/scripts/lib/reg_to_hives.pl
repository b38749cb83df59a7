#!/usr/bin/perl
# Makes hive files from a whole-registry export with hivex, independently
# of kelvara: the sections are split by the hive Windows keeps them in
# (HKLM\SOFTWARE, HKLM\SYSTEM, HKU\<SID>; HKU\<SID>_Classes and
# HKU\<SID>\Software\Classes both go to the user's classes hive), keys the
# export leaves out on the way to a listed one are added empty, and each
# part is merged into a copy of the empty hive with `hivexregedit --merge`.
#
# Usage: reg_to_hives.pl EXPORT.reg EMPTY.hiv OUTDIR
# Writes OUTDIR/<root with "\" as "-">.hiv and prints one line per hive:
# the root as --hive takes it, a tab, the file.
use strict;
use warnings;
use Encode qw(decode encode);

my ($export, $empty, $outdir) = @ARGV;
die "usage: $0 EXPORT.reg EMPTY.hiv OUTDIR\n" unless defined $outdir;

open my $in, '<:raw', $export or die "$export: $!\n";
my $bytes = do { local $/; <$in> };
close $in;
my $text = substr($bytes, 0, 2) eq "\xFF\xFE" ? decode('UTF-16LE', substr($bytes, 2)) : decode('UTF-8', $bytes);
$text =~ s/\r\n/\n/g;
$text =~ s/\\\n[ \t]*//g;    # regedit's continued hex lines

# The hive of a full key path and the key's path inside it.
sub place {
  my ($path) = @_;
  my @parts = split /\\/, $path;
  my $root = uc shift @parts;
  if ($root eq 'HKEY_LOCAL_MACHINE' && @parts) {
    return ('HKLM\\' . uc(shift @parts), @parts);
  }
  if ($root eq 'HKEY_USERS' && @parts) {
    my $sid = shift @parts;
    return ("HKU\\$sid", @parts) if $sid =~ /_Classes$/i;
    if (@parts >= 2 && lc $parts[0] eq 'software' && lc $parts[1] eq 'classes') {
      splice @parts, 0, 2;
      return ("HKU\\${sid}_Classes", @parts);
    }
    return ("HKU\\$sid", @parts);
  }
  return ();
}

my (%sections, @order, %seen);
my $current;
for my $line (split /\n/, $text) {
  if ($line =~ /^\[(-?)(.*)\]\s*$/) {
    $current = undef;
    next if $1 eq '-';
    my ($hive, @parts) = place($2);
    unless (defined $hive) {
      warn "$export: $2 lies in no hive file, left out\n";
      next;
    }
    push @order, $hive unless exists $sections{$hive};
    $sections{$hive} //= [];
    # Every key on the way, then the key itself.
    for my $depth (0 .. $#parts) {
      my $key = join '\\', @parts[0 .. $depth];
      next if $seen{$hive}{lc $key}++;
      push @{ $sections{$hive} }, "\n[HIVE\\$key]\n";
    }
    $current = \$sections{$hive}[ push(@{ $sections{$hive} }, @parts ? '' : "\n[HIVE\\]\n") - 1 ];
    $$current .= "\n[HIVE\\" . join('\\', @parts) . "]\n" if @parts;
  } elsif (defined $current && $line =~ /^(?:"|@)/) {
    $$current .= "$line\n";
  }
}

mkdir $outdir unless -d $outdir;
for my $hive (@order) {
  (my $name = $hive) =~ s/\\/-/g;
  my $file = "$outdir/$name.hiv";
  my $reg = "$outdir/$name.reg";
  open my $out, '>:raw', $reg or die "$reg: $!\n";
  print {$out} encode('UTF-8', "Windows Registry Editor Version 5.00\n" . join('', @{ $sections{$hive} }));
  close $out or die "$reg: $!\n";
  system('cp', $empty, $file) == 0 or die "cp $empty $file failed\n";
  system('hivexregedit', '--merge', $file, '--prefix', 'HIVE', $reg) == 0 or die "hivexregedit --merge $reg failed\n";
  print "$hive\t$file\n";
}
