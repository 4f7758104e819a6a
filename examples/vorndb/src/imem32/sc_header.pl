use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'SystemC Header instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 1;
our $HDL = 'c++';
our @LOCAL_NAMES = qw(clk rst addr req cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q addr_q data_q busy_s done_s err_s addr_s data_s misaligned start answered update drive_outputs);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $guard = '__' . uc($NS) . '_' . uc($INST) . '_H__';
print <<"END";
// Instruction-memory interface, $w bits.  req starts a fetch while idle and
// sends it to the memory in that cycle; the interface holds addr2mem/req2mem
// until the memory answers with ack2cpu (in the same cycle when it answers at
// once), then presents the instruction on dout and raises ack, which stays up
// (the instruction held) until the next req: a fetch that ends while the fetch
// stage is held by an older stage is not lost.  cancel drops a pending fetch.
// A misaligned address ends the fetch in the next cycle with aderr.
#ifndef $guard
#define $guard 1

#include <systemc>

namespace $NS {
  SC_MODULE($INST)
  {
    // ports
    sc_core::sc_in< bool > clk;
    sc_core::sc_in< bool > rst;
    sc_core::sc_in< sc_dt::sc_uint<$w> > addr;
    sc_core::sc_in< bool > req;
    sc_core::sc_in< bool > cancel;
    sc_core::sc_out< sc_dt::sc_uint<$w> > dout;
    sc_core::sc_out< bool > ack;
    sc_core::sc_out< bool > aderr;
    sc_core::sc_out< sc_dt::sc_uint<$w> > addr2mem;
    sc_core::sc_out< sc_dt::sc_uint<$w> > data2mem;
    sc_core::sc_out< bool > req2mem;
    sc_core::sc_out< bool > rw2mem;
    sc_core::sc_out< sc_dt::sc_uint<2> > mode2mem;
    sc_core::sc_out< bool > ext2mem;
    sc_core::sc_out< bool > cancel2mem;
    sc_core::sc_in< sc_dt::sc_uint<$w> > data2cpu;
    sc_core::sc_in< bool > ack2cpu;
    sc_core::sc_in< bool > aderr2cpu;

    SC_CTOR($INST) :
      clk("clk"),
      rst("rst"),
      addr("addr"),
      req("req"),
      cancel("cancel"),
      dout("dout"),
      ack("ack"),
      aderr("aderr"),
      addr2mem("addr2mem"),
      data2mem("data2mem"),
      req2mem("req2mem"),
      rw2mem("rw2mem"),
      mode2mem("mode2mem"),
      ext2mem("ext2mem"),
      cancel2mem("cancel2mem"),
      data2cpu("data2cpu"),
      ack2cpu("ack2cpu"),
      aderr2cpu("aderr2cpu"),
      busy_s("busy_s"),
      done_s("done_s"),
      err_s("err_s"),
      addr_s("addr_s"),
      data_s("data_s"),
      busy_q(false), done_q(false), err_q(false), addr_q(0), data_q(0)
    {
      SC_METHOD( update );
      sensitive << clk.pos() << rst;

      SC_METHOD( drive_outputs );
      sensitive << addr << req << cancel << data2cpu << ack2cpu << aderr2cpu << busy_s
                << done_s << err_s << addr_s << data_s;
    }

    void update();
    void drive_outputs();

  private:
    sc_core::sc_signal< bool > busy_s, done_s, err_s;
    sc_core::sc_signal< sc_dt::sc_uint<$w> > addr_s, data_s;
    bool busy_q, done_q, err_q;
    sc_dt::sc_uint<$w> addr_q, data_q;
  };
};

#endif // $guard
END
