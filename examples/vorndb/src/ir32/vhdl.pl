use strict;
use warnings;
our $MODEL = 'ir32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst din we dout ir_q update);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
print <<"END";
-- Instruction register, $w bits: loads din when we is set; asynchronous
-- active-high reset to 0.
library IEEE;
use IEEE.std_logic_1164.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    din : in std_logic_vector($m downto 0);
    we : in std_logic;
    dout : out std_logic_vector($m downto 0)
  );
end $INST;

architecture RTL of $INST is
  signal ir_q : std_logic_vector($m downto 0);
begin
  process (clk, rst)
  begin
    if rst = '1' then
      ir_q <= (others => '0');
    elsif rising_edge(clk) then
      if we = '1' then
        ir_q <= din;
      end if;
    end if;
  end process;

  dout <= ir_q;
end RTL;
END
