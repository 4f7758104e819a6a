use strict;
use warnings;
our $MODEL = 'pcl32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst din we inc dout pc_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
-- Program counter, $w bits, without delayed branch: loads din at once when we
-- is set, otherwise advances by 4 when inc is set; asynchronous active-high
-- reset to 0.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    din : in std_logic_vector($m downto 0);
    we : in std_logic;
    inc : in std_logic;
    dout : out std_logic_vector($m downto 0)
  );
end $INST;

architecture RTL of $INST is
  signal pc_q : unsigned($m downto 0);
begin
  process (clk, rst)
  begin
    if rst = '1' then
      pc_q <= (others => '0');
    elsif rising_edge(clk) then
      if we = '1' then
        pc_q <= unsigned(din);
      elsif inc = '1' then
        pc_q <= pc_q + 4;
      end if;
    end if;
  end process;

  dout <= std_logic_vector(pc_q);
end RTL;
END
